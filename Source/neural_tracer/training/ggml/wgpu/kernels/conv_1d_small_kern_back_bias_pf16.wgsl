// Gradient of one bias element of a half-precision node: the channel's output gradient summed
// over samples and batches, four halves (two words) at a time. The pad lanes up to the next
// multiple of 4 after L are added too.
var<workgroup> partial_sums: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_bias_pf16(@builtin(workgroup_id) wg: vec3<u32>,
                                            @builtin(local_invocation_index) local: u32) {
    let o = wg.x;
    let g = tensor_dimension_params.src[0].ne;
    let L = u32(g.x);
    var acc = 0.0;
    for (var b = 0u; b < u32(g.z); b = b + 1u) {
        for (var s = 4u * local; s < L; s = s + 1024u) {
            let word = calc_src_idx(s, o, b, 0u) / 2u;
            let lo = unpack2x16float(bitcast<u32>(src0[word]));
            let hi = unpack2x16float(bitcast<u32>(src0[word + 1u]));
            acc = acc + lo.x + lo.y + hi.x + hi.y;
        }
    }
    partial_sums[local] = acc;
    workgroupBarrier();
    if (local == 0u) {
        var total = 0.0;
        for (var i = 0u; i < 256u; i = i + 1u) { total = total + partial_sums[i]; }
        set_dst_pf16(0u, o, 0u, total);
    }
}
