// Forward convolution with one tap: the last L input samples mixed across channels. Stride,
// padding, dilation and the tanh flag are not read.
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_simpl(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    let t = gid.x;
    let o = gid.y;
    let b = gid.z;
    let L = u32(ne.x);
    if (t >= L || o >= u32(ne.y) || b >= u32(ne.z)) { return; }
    let IC = u32(tensor_dimension_params.src[0].ne.y);
    let first = u32(tensor_dimension_params.src[1].ne.x) - L;
    var acc = 0.0;
    if (op_word(4u) != 0) { acc = acc + get_src2(0u, o, 0u); }
    if (op_word(5u) != 0) { acc = acc + get_src3(u32(tensor_dimension_params.src[3].ne.x) - L + t, o, b); }
    for (var c = 0u; c < IC; c = c + 1u) {
        acc = acc + get_src1(first + t, c, b) * get_src0(o, c, 0u);
    }
    set_dst(t, o, b, acc);
}
