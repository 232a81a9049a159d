// Shared by every kernel: the parameter record, the bindings and the element accessors.
// Element (x, y, z) of a tensor is at x + y * nb1 + z * nb2 (strides in elements). Half-precision
// tensors are read as 32-bit words holding elements 2j (low half) and 2j + 1 (high half).

struct TensorDimensionParam {
    ne: vec4<i32>,
    nb: vec4<u32>,
    offset: u32,
}

struct TensorDimensionParams {
    src: array<TensorDimensionParam, 6>,
    dst: TensorDimensionParam,
    params: array<vec4<i32>, 3>,
}

@group(0) @binding(0) var<storage, read_write> src0: array<f32>;
@group(0) @binding(0) var<storage, read_write> src0_v4: array<vec4<f32>>;
@group(0) @binding(1) var<storage, read_write> src1: array<f32>;
@group(0) @binding(1) var<storage, read_write> src1_v4: array<vec4<f32>>;
@group(0) @binding(2) var<storage, read_write> src2: array<f32>;
@group(0) @binding(2) var<storage, read_write> src2_v4: array<vec4<f32>>;
@group(0) @binding(3) var<storage, read_write> src3: array<f32>;
@group(0) @binding(3) var<storage, read_write> src3_v4: array<vec4<f32>>;
@group(0) @binding(4) var<storage, read_write> src4: array<f32>;
@group(0) @binding(4) var<storage, read_write> src4_v4: array<vec4<f32>>;
@group(0) @binding(5) var<storage, read_write> src5: array<f32>;
@group(0) @binding(5) var<storage, read_write> src5_v4: array<vec4<f32>>;
@group(0) @binding(6) var<storage, read_write> dst: array<f32>;
@group(0) @binding(6) var<storage, read_write> dst_v4: array<vec4<f32>>;
@group(0) @binding(7) var<uniform> tensor_dimension_params: TensorDimensionParams;

fn calc_src_idx(x: u32, y: u32, z: u32, k: u32) -> u32 {
    let nb = tensor_dimension_params.src[k].nb;
    return x + y * nb.y + z * nb.z;
}

fn calc_dst_idx(x: u32, y: u32, z: u32) -> u32 {
    let nb = tensor_dimension_params.dst.nb;
    return x + y * nb.y + z * nb.z;
}

fn num_el_dst() -> u32 {
    let d = tensor_dimension_params.dst;
    return (d.nb.y / d.nb.x) * u32(d.ne.y) * u32(d.ne.z) * u32(d.ne.w);
}

// The flat invocation index of a dispatch folded into y and z when x would exceed the device limit.
fn flat_id(gid: vec3<u32>, nwg: vec3<u32>, size: u32) -> u32 {
    return gid.x + (gid.y + gid.z * nwg.y) * nwg.x * size;
}

fn half_of(word: f32, i: u32) -> f32 {
    let pair = unpack2x16float(bitcast<u32>(word));
    return select(pair.x, pair.y, (i & 1u) == 1u);
}

fn get_src0(x: u32, y: u32, z: u32) -> f32 { return src0[calc_src_idx(x, y, z, 0u)]; }
fn set_src0(x: u32, y: u32, z: u32, v: f32) { src0[calc_src_idx(x, y, z, 0u)] = v; }
fn get_src0_lin(i: u32) -> f32 { return src0[i]; }
fn set_src0_lin(i: u32, v: f32) { src0[i] = v; }
fn get_src0_lin_pf16(i: u32) -> f32 { return half_of(src0[i / 2u], i); }
fn get_src0_pf16(x: u32, y: u32, z: u32) -> f32 { return get_src0_lin_pf16(calc_src_idx(x, y, z, 0u)); }
fn set_src0_lin_pf16(i: u32, v: f32) {
    var pair = unpack2x16float(bitcast<u32>(src0[i / 2u]));
    if ((i & 1u) == 1u) { pair.y = v; } else { pair.x = v; }
    src0[i / 2u] = bitcast<f32>(pack2x16float(pair));
}
fn set_src0_pf16(x: u32, y: u32, z: u32, v: f32) { set_src0_lin_pf16(calc_src_idx(x, y, z, 0u), v); }

fn get_src1(x: u32, y: u32, z: u32) -> f32 { return src1[calc_src_idx(x, y, z, 1u)]; }
fn set_src1(x: u32, y: u32, z: u32, v: f32) { src1[calc_src_idx(x, y, z, 1u)] = v; }
fn get_src1_lin(i: u32) -> f32 { return src1[i]; }
fn set_src1_lin(i: u32, v: f32) { src1[i] = v; }
fn get_src1_lin_pf16(i: u32) -> f32 { return half_of(src1[i / 2u], i); }
fn get_src1_pf16(x: u32, y: u32, z: u32) -> f32 { return get_src1_lin_pf16(calc_src_idx(x, y, z, 1u)); }
fn set_src1_lin_pf16(i: u32, v: f32) {
    var pair = unpack2x16float(bitcast<u32>(src1[i / 2u]));
    if ((i & 1u) == 1u) { pair.y = v; } else { pair.x = v; }
    src1[i / 2u] = bitcast<f32>(pack2x16float(pair));
}
fn set_src1_pf16(x: u32, y: u32, z: u32, v: f32) { set_src1_lin_pf16(calc_src_idx(x, y, z, 1u), v); }

fn get_src2(x: u32, y: u32, z: u32) -> f32 { return src2[calc_src_idx(x, y, z, 2u)]; }
fn set_src2(x: u32, y: u32, z: u32, v: f32) { src2[calc_src_idx(x, y, z, 2u)] = v; }
fn get_src2_lin(i: u32) -> f32 { return src2[i]; }
fn set_src2_lin(i: u32, v: f32) { src2[i] = v; }
fn get_src2_lin_pf16(i: u32) -> f32 { return half_of(src2[i / 2u], i); }
fn get_src2_pf16(x: u32, y: u32, z: u32) -> f32 { return get_src2_lin_pf16(calc_src_idx(x, y, z, 2u)); }
fn set_src2_lin_pf16(i: u32, v: f32) {
    var pair = unpack2x16float(bitcast<u32>(src2[i / 2u]));
    if ((i & 1u) == 1u) { pair.y = v; } else { pair.x = v; }
    src2[i / 2u] = bitcast<f32>(pack2x16float(pair));
}
fn set_src2_pf16(x: u32, y: u32, z: u32, v: f32) { set_src2_lin_pf16(calc_src_idx(x, y, z, 2u), v); }

fn get_src3(x: u32, y: u32, z: u32) -> f32 { return src3[calc_src_idx(x, y, z, 3u)]; }
fn set_src3(x: u32, y: u32, z: u32, v: f32) { src3[calc_src_idx(x, y, z, 3u)] = v; }
fn get_src3_lin(i: u32) -> f32 { return src3[i]; }
fn set_src3_lin(i: u32, v: f32) { src3[i] = v; }
fn get_src3_lin_pf16(i: u32) -> f32 { return half_of(src3[i / 2u], i); }
fn get_src3_pf16(x: u32, y: u32, z: u32) -> f32 { return get_src3_lin_pf16(calc_src_idx(x, y, z, 3u)); }
fn set_src3_lin_pf16(i: u32, v: f32) {
    var pair = unpack2x16float(bitcast<u32>(src3[i / 2u]));
    if ((i & 1u) == 1u) { pair.y = v; } else { pair.x = v; }
    src3[i / 2u] = bitcast<f32>(pack2x16float(pair));
}
fn set_src3_pf16(x: u32, y: u32, z: u32, v: f32) { set_src3_lin_pf16(calc_src_idx(x, y, z, 3u), v); }

fn get_src4(x: u32, y: u32, z: u32) -> f32 { return src4[calc_src_idx(x, y, z, 4u)]; }
fn set_src4(x: u32, y: u32, z: u32, v: f32) { src4[calc_src_idx(x, y, z, 4u)] = v; }
fn get_src4_lin(i: u32) -> f32 { return src4[i]; }
fn set_src4_lin(i: u32, v: f32) { src4[i] = v; }
fn get_src4_lin_pf16(i: u32) -> f32 { return half_of(src4[i / 2u], i); }
fn get_src4_pf16(x: u32, y: u32, z: u32) -> f32 { return get_src4_lin_pf16(calc_src_idx(x, y, z, 4u)); }
fn set_src4_lin_pf16(i: u32, v: f32) {
    var pair = unpack2x16float(bitcast<u32>(src4[i / 2u]));
    if ((i & 1u) == 1u) { pair.y = v; } else { pair.x = v; }
    src4[i / 2u] = bitcast<f32>(pack2x16float(pair));
}
fn set_src4_pf16(x: u32, y: u32, z: u32, v: f32) { set_src4_lin_pf16(calc_src_idx(x, y, z, 4u), v); }

fn get_src5(x: u32, y: u32, z: u32) -> f32 { return src5[calc_src_idx(x, y, z, 5u)]; }
fn set_src5(x: u32, y: u32, z: u32, v: f32) { src5[calc_src_idx(x, y, z, 5u)] = v; }
fn get_src5_lin(i: u32) -> f32 { return src5[i]; }
fn set_src5_lin(i: u32, v: f32) { src5[i] = v; }
fn get_src5_lin_pf16(i: u32) -> f32 { return half_of(src5[i / 2u], i); }
fn get_src5_pf16(x: u32, y: u32, z: u32) -> f32 { return get_src5_lin_pf16(calc_src_idx(x, y, z, 5u)); }
fn set_src5_lin_pf16(i: u32, v: f32) {
    var pair = unpack2x16float(bitcast<u32>(src5[i / 2u]));
    if ((i & 1u) == 1u) { pair.y = v; } else { pair.x = v; }
    src5[i / 2u] = bitcast<f32>(pack2x16float(pair));
}
fn set_src5_pf16(x: u32, y: u32, z: u32, v: f32) { set_src5_lin_pf16(calc_src_idx(x, y, z, 5u), v); }

fn get_dst(x: u32, y: u32, z: u32) -> f32 { return dst[calc_dst_idx(x, y, z)]; }
fn set_dst(x: u32, y: u32, z: u32, v: f32) { dst[calc_dst_idx(x, y, z)] = v; }
fn get_dst_lin(i: u32) -> f32 { return dst[i]; }
fn set_dst_lin(i: u32, v: f32) { dst[i] = v; }
fn get_dst_lin_pf16(i: u32) -> f32 { return half_of(dst[i / 2u], i); }
fn get_dst_pf16(x: u32, y: u32, z: u32) -> f32 { return get_dst_lin_pf16(calc_dst_idx(x, y, z)); }
fn set_dst_lin_pf16(i: u32, v: f32) {
    var pair = unpack2x16float(bitcast<u32>(dst[i / 2u]));
    if ((i & 1u) == 1u) { pair.y = v; } else { pair.x = v; }
    dst[i / 2u] = bitcast<f32>(pack2x16float(pair));
}
fn set_dst_pf16(x: u32, y: u32, z: u32, v: f32) { set_dst_lin_pf16(calc_dst_idx(x, y, z), v); }

// Source k's element for node position (x, y, z): the same index where the sizes agree, 0 where the
// source has size 1, proportional otherwise (a row of 2 under a row of 4 reads a, a, b, b).
fn broadcast_index(i: u32, s: i32, d: i32) -> u32 {
    if (s == d) { return i; }
    if (s == 1) { return 0u; }
    return u32((u64_mul_div(i, u32(s), u32(d))));
}

fn u64_mul_div(a: u32, b: u32, c: u32) -> u32 {
    // a * b / c without 32-bit overflow for the sizes of one tensor dimension.
    let hi = a / c;
    let lo = a % c;
    return hi * b + (lo * b) / c;
}

fn broadcast_pos(x: u32, y: u32, z: u32, k: u32) -> vec3<u32> {
    let s = tensor_dimension_params.src[k].ne;
    let d = tensor_dimension_params.dst.ne;
    return vec3<u32>(broadcast_index(x, s.x, d.x), broadcast_index(y, s.y, d.y), broadcast_index(z, s.z, d.z));
}

// Writes the halves a (element i, even) and b (element i + 1) as one word of dst.
fn set_dst_pair_pf16(i: u32, a: f32, b: f32) {
    dst[i / 2u] = bitcast<f32>(pack2x16float(vec2<f32>(a, b)));
}

fn op_word(w: u32) -> i32 {
    return tensor_dimension_params.params[w / 4u][w % 4u];
}

fn op_word_f32(w: u32) -> f32 {
    return bitcast<f32>(op_word(w));
}
