@compute @workgroup_size(256)
fn kernel_add(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    if (gid.x >= u32(ne.x)) { return; }
    let b = broadcast_pos(gid.x, gid.y, gid.z, 1u);
    set_dst(gid.x, gid.y, gid.z, get_src0(gid.x, gid.y, gid.z) + get_src1(b.x, b.y, b.z));
}
