@compute @workgroup_size(256)
fn kernel_special_adam_step(@builtin(global_invocation_id) gid: vec3<u32>, @builtin(num_workgroups) nwg: vec3<u32>) {
    let i = flat_id(gid, nwg, 256u);
    if (i >= num_el_dst()) { return; }
    let g = get_src1_lin(i) * op_word_f32(5u);
    let m = op_word_f32(0u) * get_src2_lin(i) + (1.0 - op_word_f32(0u)) * g;
    let v = op_word_f32(1u) * get_src3_lin(i) + (1.0 - op_word_f32(1u)) * g * g;
    set_src2_lin(i, m);
    set_src3_lin(i, v);
    set_dst_lin(i, get_src0_lin(i) - (m * op_word_f32(2u)) / (sqrt(v * op_word_f32(3u)) + op_word_f32(4u)));
}
