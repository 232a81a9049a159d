@compute @workgroup_size(1)
fn kernel_silu(@builtin(global_invocation_id) gid: vec3<u32>, @builtin(num_workgroups) nwg: vec3<u32>) {
    let i = flat_id(gid, nwg, 1u);
    if (i >= num_el_dst()) { return; }
    let x = get_src0_lin(i);
    set_dst_lin(i, x / (1.0 + exp(-x)));
}
