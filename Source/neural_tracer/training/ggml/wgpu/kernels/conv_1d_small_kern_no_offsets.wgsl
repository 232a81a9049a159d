// Forward convolution, four outputs (one vec4) per invocation, for an input exactly L + d (K - 1)
// long. The input is read as aligned vec4 groups: exact when d is a multiple of 4. All four lanes
// are written, pad lanes included.
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_no_offsets(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    let t = 4u * gid.x;
    let o = gid.y;
    let b = gid.z;
    if (t >= u32(ne.x) || o >= u32(ne.y) || b >= u32(ne.z)) { return; }
    let w = tensor_dimension_params.src[0].ne;
    let d = u32(op_word(2u));
    let K = u32(w.z);
    let IC = u32(w.y);
    var acc = vec4<f32>(0.0);
    if (op_word(4u) != 0) { acc = acc + vec4<f32>(get_src2(0u, o, 0u)); }
    if (op_word(5u) != 0) { acc = acc + src3_v4[calc_src_idx(t, o, b, 3u) / 4u]; }
    for (var k = 0u; k < K; k = k + 1u) {
        for (var c = 0u; c < IC; c = c + 1u) {
            acc = acc + src1_v4[calc_src_idx(t + k * d, c, b, 1u) / 4u] * get_src0(o, c, k);
        }
    }
    if (op_word(3u) != 0) { acc = tanh(clamp(acc, vec4<f32>(-20.0), vec4<f32>(20.0))); }
    dst_v4[calc_dst_idx(t, o, b) / 4u] = acc;
}
