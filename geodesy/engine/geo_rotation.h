#pragma once
// Rotation matrices of the seven-parameter transformations.
#include <cmath>

struct geo_matrix3 {
    double m[3][3];
};

// R3(rz) * R2(ry) * R1(rx), with R1(t) = [[1,0,0],[0,c,s],[0,-s,c]], R2(t) = [[c,0,-s],[0,1,0],[s,0,c]],
// R3(t) = [[c,s,0],[-s,c,0],[0,0,1]].
inline geo_matrix3 geo_rotation_forward(double rx, double ry, double rz)
{
    const double cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry);
    const double cz = std::cos(rz), sz = std::sin(rz);
    return {{{cy * cz, sx * sy * cz + cx * sz, -cx * sy * cz + sx * sz},
             {-cy * sz, -sx * sy * sz + cx * cz, cx * sy * sz + sx * cz},
             {sy, -sx * cy, cx * cy}}};
}

// R1(-rx) * R2(-ry) * R3(-rz): the transpose, the exact inverse of the forward matrix.
inline geo_matrix3 geo_rotation_inverse(double rx, double ry, double rz)
{
    geo_matrix3 f = geo_rotation_forward(rx, ry, rz), t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.m[i][j] = f.m[j][i];
    return t;
}

inline void geo_rotate(const geo_matrix3& r, const double in[3], double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = r.m[i][0] * in[0] + r.m[i][1] * in[1] + r.m[i][2] * in[2];
}
