// Second pass of the bias gradient: the batch partials of channel o added in batch order.
@compute @workgroup_size(1)
fn kernel_conv_1d_small_kern_back_bias_stage2(@builtin(workgroup_id) wg: vec3<u32>) {
    let o = wg.x;
    let B = u32(tensor_dimension_params.src[0].ne.z);
    var total = 0.0;
    for (var b = 0u; b < B; b = b + 1u) { total = total + get_src5_lin(b + o * B); }
    set_dst(0u, o, 0u, total);
}
