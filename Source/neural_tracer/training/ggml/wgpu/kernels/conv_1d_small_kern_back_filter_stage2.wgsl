// Second pass of a small filter's gradient: the batch partials of (o, c, k) added in batch order.
@compute @workgroup_size(1)
fn kernel_conv_1d_small_kern_back_filter_stage2(@builtin(workgroup_id) wg: vec3<u32>) {
    let node = tensor_dimension_params.dst.ne;
    let B = u32(tensor_dimension_params.src[0].ne.z);
    let OC = u32(node.x);
    let IC = u32(node.y);
    let k = wg.x;
    let o = wg.y;
    let c = wg.z;
    let base = B * o + B * OC * c + B * OC * IC * k;
    var total = 0.0;
    for (var b = 0u; b < B; b = b + 1u) { total = total + get_src5_lin(base + b); }
    set_dst(o, c, k, total);
}
