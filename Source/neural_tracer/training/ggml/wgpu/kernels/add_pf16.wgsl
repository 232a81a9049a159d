@compute @workgroup_size(256)
fn kernel_add_pf16(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    let x = 2u * gid.x;
    if (x >= u32(ne.x)) { return; }
    let b0 = broadcast_pos(x, gid.y, gid.z, 1u);
    let b1 = broadcast_pos(x + 1u, gid.y, gid.z, 1u);
    let v0 = get_src0_pf16(x, gid.y, gid.z) + get_src1_pf16(b0.x, b0.y, b0.z);
    let v1 = get_src0_pf16(x + 1u, gid.y, gid.z) + get_src1_pf16(b1.x, b1.y, b1.z);
    set_dst_pair_pf16(calc_dst_idx(x, gid.y, gid.z), v0, v1);
}
