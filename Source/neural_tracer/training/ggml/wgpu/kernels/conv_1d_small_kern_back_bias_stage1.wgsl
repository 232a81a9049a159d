// First pass of the bias gradient: one row (o, b) of the output gradient summed as vec4 groups,
// lanes past L masked, stored in the scratch binding 5 at b + o B.
var<workgroup> partial_groups: array<vec4<f32>, 256>;

@compute @workgroup_size(256)
fn kernel_conv_1d_small_kern_back_bias_stage1(@builtin(workgroup_id) wg: vec3<u32>,
                                              @builtin(local_invocation_index) local: u32) {
    let o = wg.x;
    let b = wg.y;
    let g = tensor_dimension_params.src[0].ne;
    let L = u32(g.x);
    let B = u32(g.z);
    let groups = (L + 3u) / 4u;
    var acc = vec4<f32>(0.0);
    for (var q = local; q < groups; q = q + 256u) {
        let s = 4u * q;
        let lanes = vec4<u32>(s, s + 1u, s + 2u, s + 3u) < vec4<u32>(L);
        acc = acc + select(vec4<f32>(0.0), src0_v4[calc_src_idx(s, o, b, 0u) / 4u], lanes);
    }
    partial_groups[local] = acc;
    workgroupBarrier();
    if (local == 0u) {
        var total = vec4<f32>(0.0);
        for (var i = 0u; i < 256u; i = i + 1u) { total = total + partial_groups[i]; }
        set_src5_lin(b + o * B, total.x + total.y + total.z + total.w);
    }
}
