@compute @workgroup_size(256)
fn kernel_add_and_tanh_back_pf16(@builtin(global_invocation_id) gid: vec3<u32>, @builtin(num_workgroups) nwg: vec3<u32>) {
    let i = flat_id(gid, nwg, 256u);
    if (8u * i >= num_el_dst()) { return; }
    let t4 = src0_v4[i];
    let g4 = src1_v4[i];
    var out: vec4<f32>;
    for (var k = 0u; k < 4u; k = k + 1u) {
        let t = unpack2x16float(bitcast<u32>(t4[k]));
        let g = unpack2x16float(bitcast<u32>(g4[k]));
        out[k] = bitcast<f32>(pack2x16float((vec2<f32>(1.0) - t * t) * g));
    }
    dst_v4[i] = out;
}
