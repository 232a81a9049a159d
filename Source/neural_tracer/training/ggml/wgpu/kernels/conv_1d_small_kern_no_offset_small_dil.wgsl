// Forward convolution whose input is exactly L + d (K - 1) long and whose injected signal, when
// present, is exactly L long: no end-alignment offsets. One output per invocation.
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_no_offset_small_dil(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    let t = gid.x;
    let o = gid.y;
    let b = gid.z;
    if (t >= u32(ne.x) || o >= u32(ne.y) || b >= u32(ne.z)) { return; }
    let w = tensor_dimension_params.src[0].ne;
    let d = u32(op_word(2u));
    let K = u32(w.z);
    let IC = u32(w.y);
    var acc = 0.0;
    if (op_word(4u) != 0) { acc = acc + get_src2(0u, o, 0u); }
    if (op_word(5u) != 0) { acc = acc + get_src3(t, o, b); }
    for (var k = 0u; k < K; k = k + 1u) {
        for (var c = 0u; c < IC; c = c + 1u) {
            acc = acc + get_src1(t + k * d, c, b) * get_src0(o, c, k);
        }
    }
    if (op_word(3u) != 0) { acc = tanh(clamp(acc, -20.0, 20.0)); }
    set_dst(t, o, b, acc);
}
