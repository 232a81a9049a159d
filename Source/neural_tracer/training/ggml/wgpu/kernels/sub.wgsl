@compute @workgroup_size(256)
fn kernel_sub(@builtin(global_invocation_id) gid: vec3<u32>, @builtin(num_workgroups) nwg: vec3<u32>) {
    let i = flat_id(gid, nwg, 256u);
    if (i >= num_el_dst()) { return; }
    var v = 0.0;
    if (i % tensor_dimension_params.dst.nb.y < u32(tensor_dimension_params.dst.ne.x)) {
        v = get_src0_lin(i) - get_src1_lin(i);
    }
    set_dst_lin(i, v);
}
