var<workgroup> partial_sums: array<f32, 256>;

@compute @workgroup_size(256)
fn kernel_sum(@builtin(local_invocation_index) local: u32) {
    let s = tensor_dimension_params.src[0];
    let row = s.nb.y / s.nb.x;
    let count = row * u32(s.ne.y) * u32(s.ne.z) * u32(s.ne.w);
    var acc = 0.0;
    for (var i = local; i < count; i = i + 256u) {
        if (i % row < u32(s.ne.x)) { acc = acc + get_src0_lin(i); }
    }
    partial_sums[local] = acc;
    workgroupBarrier();
    if (local == 0u) {
        var total = 0.0;
        for (var k = 0u; k < 256u; k = k + 1u) { total = total + partial_sums[k]; }
        set_dst_lin(0u, total);
    }
}
