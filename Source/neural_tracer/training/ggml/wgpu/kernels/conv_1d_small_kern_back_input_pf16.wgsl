// Gradient of the convolution's input for half-precision tensors, two positions (one word) per
// invocation; each position tests its own tap range.
fn back_input_at(u: u32, c: u32, b: u32) -> f32 {
    let w = tensor_dimension_params.src[0].ne;
    let L = u32(tensor_dimension_params.src[1].ne.x);
    let d = u32(op_word(2u));
    let K = u32(w.z);
    let OC = u32(w.x);
    var acc = 0.0;
    for (var k = 0u; k < K; k = k + 1u) {
        if (k * d <= u && u < k * d + L) {
            for (var o = 0u; o < OC; o = o + 1u) {
                acc = acc + get_src0_pf16(o, c, k) * get_src1_pf16(u - k * d, o, b);
            }
        }
    }
    return acc;
}

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_input_pf16(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    let u = 2u * gid.x;
    let c = gid.y;
    let b = gid.z;
    if (u >= u32(ne.x) || c >= u32(ne.y) || b >= u32(ne.z)) { return; }
    var acc = vec2<f32>(0.0, 0.0);
    if (op_word(3u) != 0) { acc = unpack2x16float(bitcast<u32>(src2[calc_src_idx(u, c, b, 2u) / 2u])); }
    acc = acc + vec2<f32>(back_input_at(u, c, b), back_input_at(u + 1u, c, b));
    set_dst_pair_pf16(calc_dst_idx(u, c, b), acc.x, acc.y);
}
