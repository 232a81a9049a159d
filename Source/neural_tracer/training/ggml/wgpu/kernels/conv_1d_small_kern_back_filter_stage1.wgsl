// First pass of a small filter's gradient: one batch item's partial sum per workgroup, stored in
// the scratch binding 5 at b + B o + B OC c + B OC IC k.
var<workgroup> partial_sums: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_filter_stage1(@builtin(workgroup_id) wg: vec3<u32>,
                                                @builtin(local_invocation_index) local: u32) {
    let x = tensor_dimension_params.src[0].ne;
    let node = tensor_dimension_params.dst.ne;
    let B = u32(x.z);
    let OC = u32(node.x);
    let IC = u32(node.y);
    let K = u32(node.z);
    let k = wg.x;
    let o = wg.y;
    let c = wg.z / B;
    let b = wg.z % B;
    let L = u32(tensor_dimension_params.src[1].ne.x);
    let d = u32(op_word(2u));
    let first = u32(x.x) - (L + d * (K - 1u)) + k * d;
    var acc = 0.0;
    for (var s = local; s < L; s = s + 256u) {
        acc = acc + get_src0(first + s, c, b) * get_src1(s, o, b);
    }
    partial_sums[local] = acc;
    workgroupBarrier();
    if (local == 0u) {
        var total = 0.0;
        for (var i = 0u; i < 256u; i = i + 1u) { total = total + partial_sums[i]; }
        set_src5_lin(b + B * o + B * OC * c + B * OC * IC * k, total);
    }
}
