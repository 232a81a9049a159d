// Master weights and both moments stay in single precision (source 4 and sources 2, 3); the node
// receives the updated weights rounded to binary16.
fn adam_lane(j: u32, g_in: f32) -> f32 {
    let g = g_in * op_word_f32(5u);
    let m = op_word_f32(0u) * get_src2_lin(j) + (1.0 - op_word_f32(0u)) * g;
    let v = op_word_f32(1u) * get_src3_lin(j) + (1.0 - op_word_f32(1u)) * g * g;
    set_src2_lin(j, m);
    set_src3_lin(j, v);
    let p = get_src4_lin(j) - (m * op_word_f32(2u)) / (sqrt(v * op_word_f32(3u)) + op_word_f32(4u));
    set_src4_lin(j, p);
    return p;
}

@compute @workgroup_size(256)
fn kernel_special_adam_step_pf16(@builtin(global_invocation_id) gid: vec3<u32>) {
    let x = 2u * gid.x;
    let ne = tensor_dimension_params.dst.ne;
    if (x >= u32(ne.x)) { return; }
    let j = calc_src_idx(x, gid.y, gid.z, 4u);
    let d = calc_dst_idx(x, gid.y, gid.z);
    let g = unpack2x16float(bitcast<u32>(src1[d / 2u]));
    let p0 = adam_lane(j, g.x);
    var p1 = 0.0;
    if (x + 1u < u32(ne.x)) { p1 = adam_lane(j + 1u, g.y); }
    set_dst_pair_pf16(d, p0, p1);
}
