@compute @workgroup_size(256)
fn kernel_scale_inplace(@builtin(global_invocation_id) gid: vec3<u32>, @builtin(num_workgroups) nwg: vec3<u32>) {
    let i = flat_id(gid, nwg, 256u);
    if (4u * i >= num_el_dst()) { return; }
    dst_v4[i] = dst_v4[i] * src1[0];
}
