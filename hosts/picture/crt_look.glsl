// SPDX-License-Identifier: MIT
// The VGA monitor's look on the graphics card: the rule of hosts/picture/crt_look.cpp, the
// CPU's reference, worked out in floating point for each device pixel of the picture. The
// same text serves desktop OpenGL 3.3, OpenGL ES 3.0 and WebGL2: the program puts its version
// line ("#version 330 core" or "#version 300 es") before it and nothing else changes.
//
// Light is counted as the reference counts it, 0 .. 65535, so that its steps (the beam's
// width by brightness in 256 steps, the mask's gains in 4096ths) are the same numbers.
precision highp float;
precision highp int;
precision highp usampler2D;

uniform sampler2D u_screen;  // 320x200, the screen's colours (8-bit levels), row 0 the top
uniform usampler2D u_glow;   // 320x200, the glow's light in each channel (the CPU's rows)
uniform usampler2D u_mask;   // the mask's tile, gains in 4096ths (1x1 of 4096: no mask)
uniform ivec4 u_rect;        // the picture in the framebuffer: left, bottom, width, height
uniform int u_beam_on;       // 0: flat lines and square pixel edges
uniform vec3 u_beam;         // half-widths dark and bright, the edge: in 65536ths
uniform float u_glow_share;  // in 65536ths

out vec4 frag_colour;

int floor_div(int a, int b) {
    int q = a / b;
    return (a - q * b != 0 && a < 0) ? q - 1 : q;
}

vec3 light_at(int x, int row) {
    if (x < 0 || x >= 320 || row < 0 || row >= 200)
        return vec3(0.0);
    vec3 level = floor(texelFetch(u_screen, ivec2(x, row), 0).rgb * 255.0 + 0.5);
    return floor(pow(level / 255.0, vec3(2.4)) * 65535.0 + 0.5);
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

vec3 glow_at(int x, int y, int width, int height) {
    int across = (2 * x + 1) * 320 - width;
    int left = floor_div(across, 2 * width);
    float part_x = float(across - left * 2 * width) / float(2 * width);
    if (left < 0) {
        left = 0;
        part_x = 0.0;
    } else if (left >= 319) {
        left = 318;
        part_x = 1.0;
    }
    int down = (2 * y + 1) * 200 - height;
    int above = floor_div(down, 2 * height);
    float part_y = float(down - above * 2 * height) / float(2 * height);
    int below = above + 1;
    if (above < 0) {
        above = below = 0;
        part_y = 0.0;
    } else if (above >= 199) {
        above = below = 199;
        part_y = 0.0;
    }
    vec3 a = mix(vec3(texelFetch(u_glow, ivec2(left, above), 0).rgb),
                 vec3(texelFetch(u_glow, ivec2(left + 1, above), 0).rgb), part_x);
    vec3 b = mix(vec3(texelFetch(u_glow, ivec2(left, below), 0).rgb),
                 vec3(texelFetch(u_glow, ivec2(left + 1, below), 0).rgb), part_x);
    return mix(a, b, part_y);
}

void main() {
    int width = u_rect.z;
    int height = u_rect.w;
    int x = int(gl_FragCoord.x) - u_rect.x;
    int y = height - 1 - (int(gl_FragCoord.y) - u_rect.y);  // counted from the top

    // Along the line: the two screen pixels either side of the column's centre.
    int across = (2 * x + 1) * 320 - width;
    int left = floor_div(across, 2 * width);
    float part = float(across - left * 2 * width) / float(2 * width);
    float weight = u_beam_on != 0 ? clamp((part - 0.5) * 65536.0 / u_beam.z + 0.5, 0.0, 1.0)
                                  : (part >= 0.5 ? 1.0 : 0.0);

    // Down the picture: the two nearest scanlines, line 0 centred on row H / 800.
    int position = u_beam_on != 0 ? (y - height / 800) * 800 + height : (2 * y + 1) * 400;
    int line = floor_div(position, 2 * height);
    float offset = float(position - line * 2 * height) / float(2 * height) - 0.5;
    int other = offset < 0.0 ? line - 1 : line + 1;
    float distances[2];
    distances[0] = abs(offset) * 65536.0;
    distances[1] = (1.0 - abs(offset)) * 65536.0;
    int lines[2];
    lines[0] = line;
    lines[1] = other;

    vec3 beam = vec3(0.0);
    for (int i = 0; i < 2; ++i) {
        if (lines[i] < 0 || lines[i] >= 400)
            continue;
        int row = lines[i] / 2;
        vec3 light = mix(light_at(left, row), light_at(left + 1, row), weight);
        if (u_beam_on != 0)
            beam += light * beam_gain(distances[i], light);
        else if (i == 0)
            beam += light;
    }

    ivec2 tile = textureSize(u_mask, 0);
    vec3 gain = vec3(texelFetch(u_mask, ivec2(x % tile.x, y % tile.y), 0).rgb) / 4096.0;
    vec3 masked = min(beam * gain, 65535.0);
    vec3 glow = u_glow_share > 0.0 ? glow_at(x, y, width, height) : vec3(0.0);
    vec3 light = (masked * (65536.0 - u_glow_share) + glow * u_glow_share) / 65536.0;
    frag_colour = vec4(pow(light / 65535.0, vec3(1.0 / 2.4)), 1.0);
}
