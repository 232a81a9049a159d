// Gradient of the convolution's input: tap k of output position u - k d feeds input position u.
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_input(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    let u = gid.x;
    let c = gid.y;
    let b = gid.z;
    if (u >= u32(ne.x) || c >= u32(ne.y) || b >= u32(ne.z)) { return; }
    let w = tensor_dimension_params.src[0].ne;
    let L = u32(tensor_dimension_params.src[1].ne.x);
    let d = u32(op_word(2u));
    let K = u32(w.z);
    let OC = u32(w.x);
    var acc = 0.0;
    if (op_word(3u) != 0) { acc = get_src2(u, c, b); }
    for (var k = 0u; k < K; k = k + 1u) {
        if (k * d <= u && u < k * d + L) {
            for (var o = 0u; o < OC; o = o + 1u) {
                acc = acc + get_src0(o, c, k) * get_src1(u - k * d, o, b);
            }
        }
    }
    set_dst(u, c, b, acc);
}
