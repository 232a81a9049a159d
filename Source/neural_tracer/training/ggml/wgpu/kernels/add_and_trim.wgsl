@compute @workgroup_size(256)
fn kernel_add_and_trim(@builtin(global_invocation_id) gid: vec3<u32>) {
    let ne = tensor_dimension_params.dst.ne;
    if (gid.x >= u32(ne.x)) { return; }
    let o0 = u32(tensor_dimension_params.src[0].ne.x - ne.x);
    let o1 = u32(tensor_dimension_params.src[1].ne.x - ne.x);
    set_dst(gid.x, gid.y, gid.z, get_src0(gid.x + o0, gid.y, gid.z) + get_src1(gid.x + o1, gid.y, gid.z));
}
