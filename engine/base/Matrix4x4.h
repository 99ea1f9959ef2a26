#pragma once
#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/base/Vector4.h"

namespace eng {

/// Column-major 4x4 matrix (m[col * 4 + row]), acting on column vectors.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 Zero();
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    /// Left-handed perspective projection to GL clip space (z in [-1, 1]); fov in degrees, vertical.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    /// View matrix of a camera at `eye` looking along `forward` (left-handed, +z forward).
    static Matrix4x4 LookAt(Vector3 eye, Vector3 forward, Vector3 up);

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;      ///< with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;   ///< affine only
    Vector3 MultiplyVector(Vector3 v) const;     ///< direction, no translation
    Matrix4x4 Inverse() const;
    Matrix4x4 Transposed() const;
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    Vector3 LossyScale() const;
    Quaternion GetRotation() const;
};

}  // namespace eng
