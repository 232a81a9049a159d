// Forward convolution of half-precision tensors, two outputs (one word) per invocation. The input
// and the injected signal are aligned to their ends: the last R input and last L injected samples.
fn conv_act(v: f32) -> f32 {
    if (op_word(3u) != 0) { return tanh(clamp(v, -20.0, 20.0)); }
    return v;
}

fn conv_at(t: u32, o: u32, b: u32) -> f32 {
    let w = tensor_dimension_params.src[0].ne;
    let x = tensor_dimension_params.src[1].ne;
    let L = u32(tensor_dimension_params.dst.ne.x);
    let d = u32(op_word(2u));
    let K = u32(w.z);
    let IC = u32(w.y);
    let R = L + d * (K - 1u);
    let first = u32(x.x) - R;
    var acc = 0.0;
    if (op_word(4u) != 0) { acc = acc + get_src2_pf16(0u, o, 0u); }
    if (op_word(5u) != 0) {
        let j = tensor_dimension_params.src[3].ne;
        acc = acc + get_src3_pf16(u32(j.x) - L + t, o, b);
    }
    for (var k = 0u; k < K; k = k + 1u) {
        for (var c = 0u; c < IC; c = c + 1u) {
            acc = acc + get_src1_pf16(first + t + k * d, c, b) * get_src0_pf16(o, c, k);
        }
    }
    return conv_act(acc);
}

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_pf16(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    let t = 2u * gid.x;
    if (t >= u32(ne.x) || gid.y >= u32(ne.y) || gid.z >= u32(ne.z)) { return; }
    // The second half is computed even past the row's end (a pad lane).
    set_dst_pair_pf16(calc_dst_idx(t, gid.y, gid.z), conv_at(t, gid.y, gid.z), conv_at(t + 1u, gid.y, gid.z));
}
