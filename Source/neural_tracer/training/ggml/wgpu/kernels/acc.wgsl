fn acc_value(x: u32, y: u32, z: u32, o: u32) -> f32 {
    var v = 0.0;
    if (op_word(5u) == 0) { v = get_src0(x, y, z); }
    if (x >= o && x < o + u32(tensor_dimension_params.src[1].ne.x)) { v = v + get_src1(x - o, y, z); }
    return v;
}

@compute @workgroup_size(256)
fn kernel_acc(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    if (gid.x >= u32(ne.x)) { return; }
    set_dst(gid.x, gid.y, gid.z, acc_value(gid.x, gid.y, gid.z, u32(op_word(3u)) / 4u));
}
