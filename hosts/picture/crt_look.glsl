// SPDX-License-Identifier: MIT
// The VGA monitor's look on the graphics card: the rule of hosts/picture/crt_look.cpp, the
// CPU's reference, worked out in floating point for each device pixel of the picture. The
// same text serves desktop OpenGL 3.3, OpenGL ES 3.0 and WebGL2: the program puts its version
// line ("#version 330 core" or "#version 300 es") before it and nothing else changes.
//
// Light is counted as the reference counts it, 0 .. 65535, so that its steps (the beam's
// width by brightness in 256 steps, the mask's gains in 4096ths) are the same numbers; the
// program hands over the screen's light and glow as the CPU works them out (whole numbers,
// a fraction of a millisecond at 320x200), so that the shader only does what grows with the
// picture; where each device pixel takes its light from (the columns and rows the beam,
// the glow and the mask use) is the reference's own plan, handed over as two textures.
precision highp float;
precision highp int;
precision highp usampler2D;

uniform usampler2D u_light;    // 320x200, the light of the screen's colours, row 0 the top
uniform usampler2D u_glow;     // 320x200, the glow's light there
uniform usampler2D u_mask;     // the mask's tile, gains in 4096ths (1x1 of 4096: no mask)
uniform usampler2D u_columns;  // the picture's columns' plan, W x 1 (CrtLook::plans)
uniform usampler2D u_rows;     // its rows' plan, 2 x H, row 0 the top
uniform ivec4 u_rect;          // the picture in the framebuffer: left, bottom, width, height
uniform int u_beam_on;         // 0: flat lines and square pixel edges
uniform vec2 u_beam;           // half-widths dark and bright, in 65536ths
uniform float u_glow_share;    // in 65536ths

out vec4 frag_colour;

vec3 light_at(int x, int row) {
    if (x < 0 || x >= 320)
        return vec3(0.0);
    return vec3(texelFetch(u_light, ivec2(x, row), 0).rgb);
}

// What one line gives at `distance` (65536ths of a line spacing) from its centre, for each
// channel's light, as a fraction of that light.
vec3 beam_gain(float distance, vec3 light) {
    vec3 step_light = floor(floor(light + 0.5) / 256.0) * 256.0 + 128.0;
    vec3 width = u_beam.x + floor((u_beam.y - u_beam.x) * step_light / 65536.0);
    vec3 ratio = distance / width;
    vec3 inside = max(1.0 - ratio * ratio, 0.0);
    return inside * inside * 15.0 / 16.0 * 65536.0 / width;
}

void main() {
    int x = int(gl_FragCoord.x) - u_rect.x;
    int y = u_rect.w - 1 - (int(gl_FragCoord.y) - u_rect.y);  // counted from the top
    uvec4 column = texelFetch(u_columns, ivec2(x, 0), 0);
    uvec4 lines = texelFetch(u_rows, ivec2(0, y), 0);
    uvec4 glows = texelFetch(u_rows, ivec2(1, y), 0);

    // Along the line, the two screen pixels either side of the column's centre; down the
    // picture, the two nearest scanlines.
    int right = int(column.r & 0xffffu);
    float weight = float(column.g) / 65536.0;
    vec3 beam = vec3(0.0);
    if (lines.r != 0u) {
        int row = int(lines.r) - 1;
        vec3 light = mix(light_at(right - 1, row), light_at(right, row), weight);
        beam += u_beam_on != 0 ? light * beam_gain(float(lines.b), light) : light;
    }
    if (lines.g != 0u && u_beam_on != 0) {
        int row = int(lines.g) - 1;
        vec3 light = mix(light_at(right - 1, row), light_at(right, row), weight);
        beam += light * beam_gain(float(lines.a), light);
    }

    ivec2 mask_at = ivec2(int(column.r >> 16), int(glows.a));
    vec3 gain = vec3(texelFetch(u_mask, mask_at, 0).rgb) / 4096.0;
    vec3 masked = min(beam * gain, 65535.0);
    vec3 glow = vec3(0.0);
    if (u_glow_share > 0.0) {
        int left = int(column.b);
        float across = float(column.a) / 65536.0;
        float down = float(glows.b) / 65536.0;
        vec3 above = mix(vec3(texelFetch(u_glow, ivec2(left, int(glows.r)), 0).rgb),
                         vec3(texelFetch(u_glow, ivec2(left + 1, int(glows.r)), 0).rgb), across);
        vec3 below = mix(vec3(texelFetch(u_glow, ivec2(left, int(glows.g)), 0).rgb),
                         vec3(texelFetch(u_glow, ivec2(left + 1, int(glows.g)), 0).rgb), across);
        glow = mix(above, below, down);
    }
    vec3 light = (masked * (65536.0 - u_glow_share) + glow * u_glow_share) / 65536.0;
    frag_colour = vec4(pow(light / 65535.0, vec3(1.0 / 2.4)), 1.0);
}
