// Forward convolution of half-precision tensors whose input is exactly L + d (K - 1) long and whose
// injected signal, when present, is exactly L long. t and d are even, so every read is a whole word.
fn conv_act(v: f32) -> f32 {
    if (op_word(3u) != 0) { return tanh(clamp(v, -20.0, 20.0)); }
    return v;
}

fn word_of(v: f32) -> vec2<f32> {
    return unpack2x16float(bitcast<u32>(v));
}

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_div_no_offs_pf16(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    let t = 2u * gid.x;
    let o = gid.y;
    let b = gid.z;
    if (t >= u32(ne.x) || o >= u32(ne.y) || b >= u32(ne.z)) { return; }
    let w = tensor_dimension_params.src[0].ne;
    let d = u32(op_word(2u));
    let K = u32(w.z);
    let IC = u32(w.y);
    var acc = vec2<f32>(0.0, 0.0);
    if (op_word(4u) != 0) {
        let bias = get_src2_pf16(0u, o, 0u);
        acc = vec2<f32>(bias, bias);
    }
    if (op_word(5u) != 0) { acc = acc + word_of(src3[calc_src_idx(t, o, b, 3u) / 2u]); }
    for (var k = 0u; k < K; k = k + 1u) {
        for (var c = 0u; c < IC; c = c + 1u) {
            let tap = get_src0_pf16(o, c, k);
            acc = acc + word_of(src1[calc_src_idx(t + k * d, c, b, 1u) / 2u]) * tap;
        }
    }
    set_dst_pair_pf16(calc_dst_idx(t, o, b), conv_act(acc.x), conv_act(acc.y));
}
