// Gradient of the convolution's input, four positions (one vec4) per invocation. The output
// gradient is read as aligned vec4 groups: exact when d is a multiple of 4.
@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_input_large_dil(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    let u = 4u * gid.x;
    let c = gid.y;
    let b = gid.z;
    if (u >= u32(ne.x) || c >= u32(ne.y) || b >= u32(ne.z)) { return; }
    let w = tensor_dimension_params.src[0].ne;
    let L = u32(tensor_dimension_params.src[1].ne.x);
    let d = u32(op_word(2u));
    let K = u32(w.z);
    let OC = u32(w.x);
    var acc = vec4<f32>(0.0);
    if (op_word(3u) != 0) { acc = src2_v4[calc_src_idx(u, c, b, 2u) / 4u]; }
    for (var k = 0u; k < K; k = k + 1u) {
        if (k * d <= u && u < k * d + L) {
            let s = u - k * d;
            let lanes = vec4<u32>(s, s + 1u, s + 2u, s + 3u) < vec4<u32>(L);
            var tap = vec4<f32>(0.0);
            for (var o = 0u; o < OC; o = o + 1u) {
                tap = tap + src1_v4[calc_src_idx(s, o, b, 1u) / 4u] * get_src0(o, c, k);
            }
            acc = acc + select(vec4<f32>(0.0), tap, lanes);
        }
    }
    dst_v4[calc_dst_idx(u, c, b) / 4u] = acc;
}
