// SPDX-License-Identifier: MIT
// The scalings on the graphics card, one text for the window's OpenGL and the page's WebGL2.
// The program puts before it its version line and its dialect's names: IN (varying, or in),
// TEXTURE (texture2D, or texture) and FRAG_COLOUR (gl_FragColor, or an out of its own), and
// SCALING: 0 sharp, 1 crisp, 2 smooth. `position` runs 0..1 over the picture from its top
// left; `frame` is the 320x200 frame, row 0 the top, sampled linearly but for crisp.
uniform sampler2D frame;
uniform vec2 source_size;
uniform vec2 picture_size;
IN vec2 position;

void main() {
    vec2 texel = position * source_size;
#if SCALING == 0
    // Sharp: each device pixel takes the share of each screen pixel it covers. Its footprint
    // on the frame is one device pixel wide, half_pixel either side of its centre; it holds
    // the edge floor(texel + half_pixel) when it reaches past it. The share of the texel
    // right of that edge is how far the footprint reaches past it, over its width; one linear
    // fetch at that fraction between the two texels' centres gives both shares. A footprint
    // within one texel gets a share of 1 (clamped): its own texel whole.
    vec2 half_pixel = 0.5 * source_size / picture_size;
    vec2 edge = floor(texel + half_pixel);
    vec2 right = clamp((texel + half_pixel - edge) / (2.0 * half_pixel), 0.0, 1.0);
    FRAG_COLOUR = TEXTURE(frame, (edge - 0.5 + right) / source_size);
#elif SCALING == 1
    // Crisp: the texel the device pixel's centre lies in.
    FRAG_COLOUR = TEXTURE(frame, (floor(texel) + 0.5) / source_size);
#else
    // Smooth: the linear blend at the centre.
    FRAG_COLOUR = TEXTURE(frame, position);
#endif
}
