@compute @workgroup_size(256)
fn kernel_scale_pf16(@builtin(global_invocation_id) gid: vec3<u32>, @builtin(num_workgroups) nwg: vec3<u32>) {
    let i = flat_id(gid, nwg, 256u);
    if (8u * i >= num_el_dst()) { return; }
    let s = unpack2x16float(bitcast<u32>(src1[0])).x;
    let words = src0_v4[i];
    var out: vec4<f32>;
    for (var k = 0u; k < 4u; k = k + 1u) {
        out[k] = bitcast<f32>(pack2x16float(unpack2x16float(bitcast<u32>(words[k])) * s));
    }
    dst_v4[i] = out;
}
