// SPDX-License-Identifier: MIT
// The VGA monitor's look in the page's picture: the window's shader (hosts/picture/
// crt_look.glsl) on WebGL2, fed what the CPU reference works out for it (intro-look.wasm,
// apps/intro-web/page_look.cpp): the screen's light and glow at 320x200 for each new
// picture, the mask's tile and the column and row plan for each size. picture.js loads this
// module the first time the look is shown, so that the page's first bytes stay as they were.

import { CRT_LOOK_SHADER } from './crt-look-shader.js';

const SCREEN_WIDTH = 320;
const SCREEN_HEIGHT = 200;
const LEVELS = { light: 1, full: 2 };

// One triangle over the viewport, from the vertex's number alone.
const VERTEX_SHADER = '#version 300 es\nvoid main() {\n' +
  'vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n' +
  'gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n}\n';

let lookModule = null;
// The look's module, one for every player of the page; a bare module whose few imports
// (the C library's, never called on the look's paths) would each be a fault, but for
// the note that its memory grew.
export function loadLookModule() {
  lookModule ??= (async () => {
    const bytes = await (await fetch(new URL('intro-look.wasm', import.meta.url))).arrayBuffer();
    const module = await WebAssembly.compile(bytes);
    const imports = {};
    for (const { module: space, name, kind } of WebAssembly.Module.imports(module)) {
      if (kind !== 'function') continue;
      imports[space] = imports[space] || {};
      // Its memory grows for a large picture's reference; the views are made anew at each use.
      imports[space][name] = name === 'emscripten_notify_memory_growth' ? () => {} : () => {
        throw new Error(`intro-look.wasm called ${space}.${name}`);
      };
    }
    const { exports } = await WebAssembly.instantiate(module, imports);
    if (exports._initialize) exports._initialize();
    return exports;
  })();
  return lookModule;
}

// The look's level for a picture `height` device rows high: full from 1200 rows (3 a
// scanline), light from 800 (2), none below (the sharp picture), as in the window.
export function lookLevel(height) {
  if (height >= 1200) return 'full';
  if (height >= 800) return 'light';
  return null;
}

// The CPU reference's picture of `pixels` (320x200 RGBA) at `width` x `height` in `level`:
// width * height RGB bytes, for the tests to hold the shader's picture to.
export async function referencePicture(pixels, width, height, level) {
  const look = await loadLookModule();
  new Uint8Array(look.memory.buffer, look.page_look_pixels(), pixels.length).set(pixels);
  const at = look.page_look_reference(width, height, LEVELS[level]);
  if (!at) return null;
  return new Uint8Array(look.memory.buffer, at, width * height * 3).slice();
}

function compile(gl, kind, source) {
  const shader = gl.createShader(kind);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (gl.getShaderParameter(shader, gl.COMPILE_STATUS)) return shader;
  console.warn(`intro: the CRT look's shader does not build: ${gl.getShaderInfoLog(shader)}`);
  return null;
}

function integerTexture(gl) {
  const texture = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return texture;
}

// The look on `gl` (WebGL2): null where its shader cannot be built or its module had.
export async function createCrtLook(gl) {
  const look = await loadLookModule();
  const vertex = compile(gl, gl.VERTEX_SHADER, VERTEX_SHADER);
  const fragment = vertex &&
    compile(gl, gl.FRAGMENT_SHADER, `#version 300 es\n${CRT_LOOK_SHADER}`);
  if (!fragment) return null;
  const program = gl.createProgram();
  gl.attachShader(program, vertex);
  gl.attachShader(program, fragment);
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
  const uniform = (name) => gl.getUniformLocation(program, name);
  const at = {
    rect: uniform('u_rect'), beamOn: uniform('u_beam_on'), beam: uniform('u_beam'),
    glowShare: uniform('u_glow_share'),
  };
  gl.useProgram(program);
  ['u_light', 'u_glow', 'u_mask', 'u_columns', 'u_rows'].forEach((name, unit) =>
    gl.uniform1i(uniform(name), unit));
  const textures = [0, 1, 2, 3, 4].map(() => integerTexture(gl));
  for (const unit of [0, 1]) {
    gl.bindTexture(gl.TEXTURE_2D, textures[unit]);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA16UI, SCREEN_WIDTH, SCREEN_HEIGHT, 0,
      gl.RGBA_INTEGER, gl.UNSIGNED_SHORT, null);
  }
  const vertexArray = gl.createVertexArray();
  let planned = '';
  let numbers = [0, 0, 0, 0, 0];

  function plan(width, height, level) {
    const key = `${width}x${height}/${level}`;
    if (key === planned) return true;
    if (!look.page_look_plan(width, height, LEVELS[level])) return false;
    planned = key;
    const memory = look.memory.buffer;
    numbers = Array.from(new Int32Array(memory, look.page_look_numbers(), 5));
    const maskWidth = look.page_look_mask_width();
    const maskHeight = look.page_look_mask_height();
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.bindTexture(gl.TEXTURE_2D, textures[2]);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA16UI, maskWidth, maskHeight, 0, gl.RGBA_INTEGER,
      gl.UNSIGNED_SHORT, new Uint16Array(memory, look.page_look_mask(), maskWidth * maskHeight * 4));
    gl.bindTexture(gl.TEXTURE_2D, textures[3]);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA32UI, width, 1, 0, gl.RGBA_INTEGER, gl.UNSIGNED_INT,
      new Uint32Array(memory, look.page_look_columns(), width * 4));
    gl.bindTexture(gl.TEXTURE_2D, textures[4]);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA32UI, 2, height, 0, gl.RGBA_INTEGER, gl.UNSIGNED_INT,
      new Uint32Array(memory, look.page_look_rows(), height * 8));
    return true;
  }

  return {
    // `pixels` (320x200 RGBA, new when `newPicture`) in the look of `level` into `rect` (from
    // the top left) of a drawing buffer `bufferHeight` rows high. Leaves texture unit 0
    // active, with no texture of its own bound there.
    draw(pixels, newPicture, rect, bufferHeight, level) {
      if (!plan(rect.width, rect.height, level)) return false;
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
      if (newPicture) {
        new Uint8Array(look.memory.buffer, look.page_look_pixels(), pixels.length).set(pixels);
        look.page_look_frame();
        const memory = look.memory.buffer;
        const count = SCREEN_WIDTH * SCREEN_HEIGHT * 4;
        gl.bindTexture(gl.TEXTURE_2D, textures[0]);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, gl.RGBA_INTEGER,
          gl.UNSIGNED_SHORT, new Uint16Array(memory, look.page_look_light(), count));
        gl.bindTexture(gl.TEXTURE_2D, textures[1]);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, gl.RGBA_INTEGER,
          gl.UNSIGNED_SHORT, new Uint16Array(memory, look.page_look_glow(), count));
      }
      textures.forEach((texture, unit) => {
        gl.activeTexture(gl.TEXTURE0 + unit);
        gl.bindTexture(gl.TEXTURE_2D, texture);
      });
      const bottom = bufferHeight - rect.y - rect.height;
      gl.useProgram(program);
      gl.uniform4i(at.rect, rect.x, bottom, rect.width, rect.height);
      gl.uniform1i(at.beamOn, numbers[0]);
      gl.uniform2f(at.beam, numbers[1], numbers[2]);
      gl.uniform1f(at.glowShare, numbers[3]);
      gl.viewport(rect.x, bottom, rect.width, rect.height);
      gl.bindVertexArray(vertexArray);
      gl.drawArrays(gl.TRIANGLES, 0, 3);
      gl.bindVertexArray(null);
      for (let unit = 4; unit >= 0; --unit) {
        gl.activeTexture(gl.TEXTURE0 + unit);
        gl.bindTexture(gl.TEXTURE_2D, null);
      }
      return true;
    },
  };
}
