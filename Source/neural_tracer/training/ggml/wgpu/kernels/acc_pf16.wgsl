fn acc_value_pf16(x: u32, y: u32, z: u32, o: u32) -> f32 {
    var v = 0.0;
    if (op_word(5u) == 0) { v = get_src0_pf16(x, y, z); }
    if (x >= o && x < o + u32(tensor_dimension_params.src[1].ne.x)) { v = v + get_src1_pf16(x - o, y, z); }
    return v;
}

@compute @workgroup_size(256)
fn kernel_acc_pf16(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    let x = 2u * gid.x;
    if (x >= u32(ne.x)) { return; }
    let o = u32(op_word(3u)) / 2u;
    set_dst_pair_pf16(calc_dst_idx(x, gid.y, gid.z), acc_value_pf16(x, gid.y, gid.z, o),
                      acc_value_pf16(x + 1u, gid.y, gid.z, o));
}
