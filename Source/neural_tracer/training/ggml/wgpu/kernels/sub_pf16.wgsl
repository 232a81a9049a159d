fn sub_half(i: u32) -> f32 {
    if (i % tensor_dimension_params.dst.nb.y >= u32(tensor_dimension_params.dst.ne.x)) { return 0.0; }
    return get_src0_lin_pf16(i) - get_src1_lin_pf16(i);
}

@compute @workgroup_size(256)
fn kernel_sub_pf16(@builtin(global_invocation_id) gid: vec3<u32>, @builtin(num_workgroups) nwg: vec3<u32>) {
    let i = 2u * flat_id(gid, nwg, 256u);
    if (i >= num_el_dst()) { return; }
    set_dst_pair_pf16(i, sub_half(i), sub_half(i + 1u));
}
