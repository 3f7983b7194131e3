// The bench's renderer built for the browser, under Node.js: fed the scene and the deltas the native
// bench made along the demo flight, it draws what `bench render` draws of the same ticks, byte for byte.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { pathToFileURL } from 'node:url';

const bench = process.env.BENCH;
const modules = process.env.MODULES;
const layout = process.env.LAYOUT;
const stream = process.env.SCENE_STREAM;
const web = process.env.WEB;
const out = process.env.OUT;
const kSeconds = [30, 120, 190];
// Besides 1:1: smaller (where turned pictures are averaged down first) and larger, with the mouse
// areas' overlay, as `bench render --scale --mouse` draws.
const kOtherScales = [0.5, 1.37];

// An 8-bit RGBA PNG, as the bench writes them, to its pixels.
function decodePng(path) {
  const file = readFileSync(path);
  let at = 8, width = 0, height = 0;
  const data = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at), type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, `${path}: 8 bits a channel`);
      assert.equal(body[9], 6, `${path}: RGBA`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * 4, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride), up = y ? pixels.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= 4 ? out[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
      let v = row[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 0xff;
    }
  }
  return { width, height, pixels };
}

// The deltas.bin records: each one's length (u32, little-endian) and its bytes.
function deltasOf(path) {
  const file = readFileSync(path), deltas = [];
  for (let at = 0; at < file.length;) {
    const length = file.readUInt32LE(at);
    deltas.push(file.subarray(at + 4, at + 4 + length));
    at += 4 + length;
  }
  return deltas;
}

async function renderer() {
  const { PanelRenderer } = await import(pathToFileURL(join(web, 'panel.mjs')).href);
  return PanelRenderer.create({ wasmBinary: readFileSync(join(web, 'renderer.wasm')) });
}

function pictureName(seconds) {
  return `t${seconds.toFixed(1).padStart(6, '0')}.png`;
}

let scene, deltas, index;

before(() => {
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  execFileSync(stream, [layout, modules, 'demo', join(out, 'stream'), ...kSeconds.map(String)]);
  scene = readFileSync(join(out, 'stream', 'scene.bin'));
  deltas = deltasOf(join(out, 'stream', 'deltas.bin'));
  index = JSON.parse(readFileSync(join(out, 'stream', 'index.json'), 'utf8'));
  const at = kSeconds.join(',');
  for (const night of [false, true]) {
    const view = night ? ['--night'] : [];
    execFileSync(bench, ['render', layout, '--modules', modules, '--at', at, ...view, '-o', join(out, night ? 'night' : 'day')]);
    for (const scale of kOtherScales)
      execFileSync(bench, ['render', layout, '--modules', modules, '--at', at, '--scale', String(scale), '--mouse', ...view,
        '-o', join(out, `${night ? 'night' : 'day'}_${scale}`)]);
  }
});

test('the renderer draws each tick as bench render does, by day and by night', async () => {
  const panel = await renderer();
  panel.loadScene(scene);
  let applied = 0;
  for (const mark of index) {
    for (; applied <= mark.delta; ++applied)
      panel.applyDelta(deltas[applied]);
    assert.equal(panel.tick, Math.round(mark.seconds * 18));
    assert.equal(panel.night, mark.night);
    // panel.layout's two windows.
    assert.deepEqual(panel.windows.map((w) => [w.name, w.x, w.y, w.width, w.height]),
      [['console', 866, 630, 398, 464], ['lower', 1276, 630, 514, 464]]);
    for (const [scale, mouseAreas, folder] of [[1, false, ''], ...kOtherScales.map((s) => [s, true, `_${s}`])]) {
      const want = decodePng(join(out, (mark.night ? 'night' : 'day') + folder, pictureName(mark.seconds)));
      // By the delta's lighting, and by the page's own choice of the same or the other.
      const chosen = Buffer.from(panel.draw({ scale, mouseAreas, night: mark.night }).pixels);
      assert.ok(!Buffer.from(panel.draw({ scale, mouseAreas, night: !mark.night }).pixels).equals(chosen));
      const drawn = panel.draw({ scale, mouseAreas });
      assert.ok(Buffer.from(drawn.pixels).equals(chosen), 'the delta\'s lighting, as the page chose it');
      const what = `${mark.seconds} s ${mark.night ? 'by night' : 'by day'} at ${scale}`;
      assert.equal(drawn.width, want.width, what);
      assert.equal(drawn.height, want.height, what);
      let differ = 0, first = -1;
      for (let i = 0; i < want.pixels.length; ++i)
        if (drawn.pixels[i] !== want.pixels[i]) {
          if (first < 0) first = i;
          ++differ;
        }
      const x = (first >> 2) % want.width, y = Math.floor((first >> 2) / want.width);
      assert.equal(differ, 0, `${what}: ${differ} bytes differ, the first at (${x}, ${y})`);
    }
  }
  panel.free();
});

test('bytes that are not a scene or a delta are refused, and the panel stays as it was', async () => {
  const panel = await renderer();
  assert.throws(() => panel.applyDelta(deltas[0]), /no scene is loaded/);
  assert.throws(() => panel.draw(), /no scene is loaded/);
  assert.throws(() => panel.loadScene(new Uint8Array([1, 2, 3])), /not a scene/);
  assert.throws(() => panel.loadScene(scene.subarray(0, scene.length - 1)), /bytes end early/);
  panel.loadScene(scene);
  const before = panel.draw();
  const pixels = Buffer.from(before.pixels);
  assert.throws(() => panel.applyDelta(deltas[0].subarray(0, 5)), /bytes end early/);
  assert.throws(() => panel.applyDelta(Buffer.concat([deltas[0], Buffer.from([0])])), /bytes follow/);
  assert.throws(() => panel.draw({ scale: 0 }), /scale/);
  assert.throws(() => panel.draw({ scale: 100 }), /scale/);
  assert.equal(panel.tick, 0);
  assert.deepEqual(Buffer.from(panel.draw().pixels), pixels);
  panel.free();
});
