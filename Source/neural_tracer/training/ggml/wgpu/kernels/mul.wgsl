@compute @workgroup_size(256)
fn kernel_mul(@builtin(global_invocation_id) gid: vec3<u32>) {
    // Pad lanes included: the row is walked to its padded length.
    if (gid.x >= tensor_dimension_params.dst.nb.y) { return; }
    let b = broadcast_pos(gid.x, gid.y, gid.z, 1u);
    set_dst(gid.x, gid.y, gid.z, get_src0(gid.x, gid.y, gid.z) * get_src1(b.x, b.y, b.z));
}
