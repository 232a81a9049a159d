@compute @workgroup_size(256)
fn kernel_add_and_tanh_back(@builtin(global_invocation_id) gid: vec3<u32>, @builtin(num_workgroups) nwg: vec3<u32>) {
    let i = flat_id(gid, nwg, 256u);
    if (4u * i >= num_el_dst()) { return; }
    let t = src0_v4[i];
    dst_v4[i] = (vec4<f32>(1.0) - t * t) * src1_v4[i];
}
