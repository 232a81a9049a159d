// Gradient of one filter tap (o, c, k): the workgroup's 256 invocations share the samples, then
// invocation 0 adds their partial sums in index order (the same result on every run).
var<workgroup> partial_sums: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_filter(@builtin(workgroup_id) wg: vec3<u32>,
                                         @builtin(local_invocation_index) local: u32) {
    let k = wg.x;
    let o = wg.y;
    let c = wg.z;
    let x = tensor_dimension_params.src[0].ne;
    let L = u32(tensor_dimension_params.src[1].ne.x);
    let K = u32(tensor_dimension_params.dst.ne.z);
    let d = u32(op_word(2u));
    let first = u32(x.x) - (L + d * (K - 1u)) + k * d;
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
        set_dst(o, c, k, total);
    }
}
