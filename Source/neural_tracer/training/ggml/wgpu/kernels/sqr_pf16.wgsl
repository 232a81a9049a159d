@compute @workgroup_size(256)
fn kernel_sqr_pf16(@builtin(global_invocation_id) gid: vec3<u32>, @builtin(num_workgroups) nwg: vec3<u32>) {
    let i = 2u * flat_id(gid, nwg, 256u);
    if (i >= num_el_dst()) { return; }
    let a = get_src0_lin_pf16(i);
    let b = get_src0_lin_pf16(i + 1u);
    set_dst_pair_pf16(i, a * a, b * b);
}
