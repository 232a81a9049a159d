// Gradient of a one-tap filter (o, c): the last L input samples against the output gradient,
// reduced over the workgroup in index order.
var<workgroup> partial_sums: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_filter_nk1(@builtin(workgroup_id) wg: vec3<u32>,
                                             @builtin(local_invocation_index) local: u32) {
    let o = wg.x;
    let c = wg.y;
    let x = tensor_dimension_params.src[0].ne;
    let L = u32(tensor_dimension_params.src[1].ne.x);
    let first = u32(x.x) - L;
    var acc = 0.0;
    for (var b = 0u; b < u32(x.z); b = b + 1u) {
        for (var s = local; s < L; s = s + 256u) {
            acc = acc + get_src0(first + s, c, b) * get_src1(s, o, b);
        }
    }
    partial_sums[local] = acc;
    workgroupBarrier();
    if (local == 0u) {
        var total = 0.0;
        for (var i = 0u; i < 256u; i = i + 1u) { total = total + partial_sums[i]; }
        set_dst(o, c, 0u, total);
    }
}
