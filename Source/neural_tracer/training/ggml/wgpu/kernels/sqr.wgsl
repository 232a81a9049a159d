@compute @workgroup_size(256)
fn kernel_sqr(@builtin(global_invocation_id) gid: vec3<u32>, @builtin(num_workgroups) nwg: vec3<u32>) {
    let i = flat_id(gid, nwg, 256u);
    if (i >= num_el_dst()) { return; }
    let v = get_src0_lin(i);
    set_dst_lin(i, v * v);
}
