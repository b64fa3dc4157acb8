#pragma once
// tAD2BlockTransform: the affine transform of one block insertion as the drawing import expands
// it: a 3 x 4 matrix applied to drawing points, the block's plan colour and its layer's name.
// Every step composes after the transform built so far (the new step applies to its results).
// While the 2D flag is set, z passes through unchanged; a Z scale other than 1 clears it.
#include "engine/base/tString.h"

#include <cstdint>

class tAD2BlockTransform {
public:
    tAD2BlockTransform();

    void Apply(double x, double y, double z, double& xOut, double& yOut, double& zOut) const;
    // About the Z axis, radians counter-clockwise.
    void Rotate(double angle);
    void Scale(double sx, double sy, double sz);
    void Translate(double tx, double ty, double tz);
    // This transform followed by `outer`: the transform of a block nested in outer's block.
    void Then(const tAD2BlockTransform& outer);
    // Whether the transform turns the plane over (a negative determinant of its plan part).
    bool Mirrors() const;

    bool Is2D() const { return m_2D; }
    double Element(int row, int column) const { return m_m[row][column]; }
    std::int32_t Colour() const { return m_colour; }
    void SetColour(std::int32_t colour) { m_colour = colour; }
    const tString& LayerName() const { return m_layer; }
    void SetLayerName(const tString& name) { m_layer = name; }

private:
    bool m_2D = true;
    double m_m[3][4];
    std::int32_t m_colour = 0;
    tString m_layer;
};
