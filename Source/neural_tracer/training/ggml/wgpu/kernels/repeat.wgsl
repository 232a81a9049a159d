@compute @workgroup_size(256)
fn kernel_repeat(@builtin(global_invocation_id) gid: vec3<u32>) {
    if (gid.x >= tensor_dimension_params.dst.nb.y) { return; }
    var v = 0.0;
    if (gid.x < u32(tensor_dimension_params.dst.ne.x)) {
        let b = broadcast_pos(gid.x, gid.y, gid.z, 0u);
        v = get_src0(b.x, b.y, b.z);
    }
    set_dst(gid.x, gid.y, gid.z, v);
}
