fn repeat_value_pf16(x: u32, y: u32, z: u32) -> f32 {
    if (x >= u32(tensor_dimension_params.dst.ne.x)) { return 0.0; }
    let b = broadcast_pos(x, y, z, 0u);
    return get_src0_pf16(b.x, b.y, b.z);
}

@compute @workgroup_size(256)
fn kernel_repeat_pf16(@builtin(global_invocation_id) gid: vec3<u32>) {
    let x = 2u * gid.x;
    if (x >= u32(tensor_dimension_params.dst.ne.x)) { return; }
    set_dst_pair_pf16(calc_dst_idx(x, gid.y, gid.z), repeat_value_pf16(x, gid.y, gid.z),
                      repeat_value_pf16(x + 1u, gid.y, gid.z));
}
