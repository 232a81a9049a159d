@compute @workgroup_size(256)
fn kernel_add_and_trim_pf16(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    let x = 2u * gid.x;
    if (x >= u32(ne.x)) { return; }
    let o0 = u32(tensor_dimension_params.src[0].ne.x - ne.x);
    let o1 = u32(tensor_dimension_params.src[1].ne.x - ne.x);
    let v0 = get_src0_pf16(x + o0, gid.y, gid.z) + get_src1_pf16(x + o1, gid.y, gid.z);
    let v1 = get_src0_pf16(x + 1u + o0, gid.y, gid.z) + get_src1_pf16(x + 1u + o1, gid.y, gid.z);
    set_dst_pair_pf16(calc_dst_idx(x, gid.y, gid.z), v0, v1);
}
