// SPDX-License-Identifier: MIT
// What study mode draws beside and over the picture from the study module's views: the
// colours of a palette, the wire of the cube over the picture, and the panel (the palette,
// the heat grid, the music waiting, and the lines of numbers).

const SCREEN_WIDTH = 320;
const SCREEN_HEIGHT = 200;

// The 256 colours of the palette at `palette` in the module's memory, as RGBA pixels.
export function studyColours(study, palette) {
  const heap = study.HEAPU8;
  const out = new Uint32Array(256);
  const level = (v) => Math.floor(((v & 63) * 255 + 31) / 63);
  for (let k = 0; k < 256; ++k) {
    const p = palette + k * 3;
    out[k] = 0xff000000 | (level(heap[p + 2]) << 16) | (level(heap[p + 1]) << 8) |
      level(heap[p]);
  }
  return out;
}

// The cube's wire and points over the picture, and the probe; nothing when `views` is null.
export function drawWire(wireContext, views) {
  wireContext.clearRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
  if (!views) return;
  const { points, triangles } = views.wire;
  wireContext.strokeStyle = 'rgba(255,64,64,.5)';
  wireContext.beginPath();
  for (const triangle of triangles) {
    for (let k = 0; k < 3; ++k) {
      const a = points[triangle[k] - 1];
      const b = points[triangle[(k + 1) % 3] - 1];
      if (!a || !b) continue;
      wireContext.moveTo(a[0] + 0.5, a[1] + 0.5);
      wireContext.lineTo(b[0] + 0.5, b[1] + 0.5);
    }
  }
  wireContext.stroke();
  wireContext.fillStyle = '#ff4040';
  for (const [x, y] of points) wireContext.fillRect(x - 1, y - 1, 3, 3);
  if (views.probe) { // the probe's pixel framed
    wireContext.strokeStyle = '#fff';
    wireContext.strokeRect(views.probe[0] - 1.5, views.probe[1] - 1.5, 4, 4);
  }
}

// The panel from `views`, with the picture's colours `argb`; `entry` the palette entry
// pointed at (-1: none), which the grid marks, as it marks the probed pixel's entry.
export function drawPanel({ paletteContext, heatContext, laneContext, text }, study, views, argb, entry) {
  for (let k = 0; k < 256; ++k) {
    const c = argb[k];
    paletteContext.fillStyle = `rgb(${c & 255},${(c >> 8) & 255},${(c >> 16) & 255})`;
    paletteContext.fillRect((k % 16) * 8, Math.floor(k / 16) * 8, 8, 8);
    if (views.pulsed.includes(k)) {
      paletteContext.fillStyle = '#fc4';
      paletteContext.fillRect((k % 16) * 8 + 3, Math.floor(k / 16) * 8 + 3, 2, 2);
    }
  }
  const marked = entry >= 0 ? entry : views.pixel ? views.pixel.index : -1;
  if (marked >= 0) {
    paletteContext.strokeStyle = '#fff';
    paletteContext.strokeRect((marked % 16) * 8 + 0.5, Math.floor(marked / 16) * 8 + 0.5, 7, 7);
  }
  const { width, height } = views.heat;
  if (width > 0) {
    const heat = study._study_heat() >> 1;
    const heatImage = heatContext.createImageData(width, height);
    const heatPixels = new Uint32Array(heatImage.data.buffer);
    const values = study.HEAP16;
    for (let i = 0; i < width * height; ++i) {
      const v = values[heat + i];
      const level = Math.min(15, Math.max(0, v)) * 17;
      heatPixels[i] = v > 15 ? 0xff40c0ff : 0xff000000 | ((level >> 1) << 8) | level;
    }
    heatContext.putImageData(heatImage, 0, 0);
  }
  laneContext.fillStyle = '#181818';
  laneContext.fillRect(0, 0, 312, 20);
  let x = 0;
  views.music.waiting.forEach(([kind, duration, divisor], i) => {
    const w = Math.max(1, Math.floor(duration / 4));
    if (kind === 1 && divisor > 18) {
      const hz = 1193182 / divisor;
      const rise = Math.min(1, Math.max(0, Math.log2(hz / 65) / 5));
      laneContext.fillStyle = i === 0 ? '#fc4' : '#ddd';
      laneContext.fillRect(x, 18 - Math.round(rise * 16), Math.max(1, w - 1), 2);
    }
    x += w;
  });
  const music = views.music;
  const divisor = music.frequency > 0 ? Math.round(1193182 / music.frequency) : 0;
  const lines = [
    `pulse ${views.dimAmount}: entries 1..30 x${256 - views.dimAmount}/256`,
    `virtual time ${views.virtualSeconds.toFixed(3)} s`,
    `ticks ${views.sceneTicks} (one each 0.1 s of clock), next in ${views.toNextTick.toFixed(2)} s`,
    music.frequency > 0 ? `tone ${music.frequency.toFixed(1)} Hz = 1193182 Hz / ${divisor}, queue ${music.waiting.length}`
      : `tone off: the speaker is silent, queue ${music.waiting.length}`,
    music.current >= 0 ? `score ${music.current + 1}/${music.score.length} ${music.score[music.current]}` : 'score not started',
    `angles ${views.wire.angles.join(',')} deg, ${views.wire.points.length} points`,
    '',
    ...(views.why.length ? views.why
      : ['point at a pixel, or tap it: why its colour', 'point at an entry: its pixels lit']),
    '',
    views.command,
  ];
  text.textContent = lines.join('\n');
}
