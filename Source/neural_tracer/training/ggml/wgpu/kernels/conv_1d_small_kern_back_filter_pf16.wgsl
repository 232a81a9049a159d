// Gradient of two filter taps (2q, c, k) and (2q + 1, c, k) of half-precision tensors: each
// invocation takes sample pairs (s, s + 1), reading the output gradient as whole words. For an odd
// L the last pair includes position L (the gradient's first pad lane).
var<workgroup> partial_pairs: array<vec2<f32>, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_filter_pf16(@builtin(workgroup_id) wg: vec3<u32>,
                                              @builtin(local_invocation_index) local: u32) {
    let k = wg.x;
    let o = 2u * wg.y;
    let c = wg.z;
    let x = tensor_dimension_params.src[0].ne;
    let OC = u32(tensor_dimension_params.src[1].ne.y);
    let L = u32(tensor_dimension_params.src[1].ne.x);
    let K = u32(tensor_dimension_params.dst.ne.z);
    let d = u32(op_word(2u));
    let first = u32(x.x) - (L + d * (K - 1u)) + k * d;
    // A node row of odd length has no row 2q + 1 in the gradient for its last pair.
    let second = o + 1u < OC;
    var acc = vec2<f32>(0.0, 0.0);
    for (var b = 0u; b < u32(x.z); b = b + 1u) {
        for (var s = 2u * local; s < L; s = s + 512u) {
            let xs = vec2<f32>(get_src0_pf16(first + s, c, b), get_src0_pf16(first + s + 1u, c, b));
            let g0 = unpack2x16float(bitcast<u32>(src1[calc_src_idx(s, o, b, 1u) / 2u]));
            acc.x = acc.x + dot(xs, g0);
            if (second) {
                let g1 = unpack2x16float(bitcast<u32>(src1[calc_src_idx(s, o + 1u, b, 1u) / 2u]));
                acc.y = acc.y + dot(xs, g1);
            }
        }
    }
    partial_pairs[local] = acc;
    workgroupBarrier();
    if (local == 0u) {
        var total = vec2<f32>(0.0, 0.0);
        for (var i = 0u; i < 256u; i = i + 1u) { total = total + partial_pairs[i]; }
        set_dst_pair_pf16(calc_dst_idx(o, c, k), total.x, total.y);
    }
}
