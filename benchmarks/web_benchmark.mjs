// Prints what the renderer built for the browser costs under Node.js: a frame of the whole panel,
// 120 s into the demo flight, by day and by night, and a live view's update (a delta applied, the
// panel drawn) through the turn; one figure a line, as panel_benchmark prints them.
// node web_benchmark.mjs SCENE_STREAM LAYOUT MODULE_DIR WEB_DIR WORK_DIR
import { execFileSync } from 'node:child_process';
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [stream, layout, modules, web, work] = process.argv.slice(2);
const kFrom_s = 120, kTo_s = 131; // as the bench's own frame benchmark, then on through the turn
const kFrames = 200;

function print(what, value, unit) {
  const shown = Number.isInteger(value) ? String(value) : value.toFixed(2);
  console.log(`${what.padEnd(66)} ${shown.padStart(12)} ${unit}`);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

execFileSync(stream, [layout, modules, 'demo', work, String(kFrom_s), String(kTo_s)]);
const file = readFileSync(join(work, 'deltas.bin')), deltas = [];
for (let at = 0; at < file.length; at += 4 + file.readUInt32LE(at))
  deltas.push(file.subarray(at + 4, at + 4 + file.readUInt32LE(at)));
const index = JSON.parse(readFileSync(join(work, 'index.json'), 'utf8'));

const { PanelRenderer } = await import(pathToFileURL(join(web, 'panel.mjs')).href);
const panel = await PanelRenderer.create({ wasmBinary: readFileSync(join(web, 'renderer.wasm')) });
panel.loadScene(readFileSync(join(work, 'scene.bin')));
const [day, night] = index;
let applied = 0;
const applyTo = (delta) => {
  for (; applied <= delta; ++applied)
    panel.applyDelta(deltas[applied]);
};

for (const mark of [day, night]) {
  applyTo(mark.delta);
  panel.draw();
  const ms = [];
  for (let i = 0; i < kFrames; ++i) {
    const start = process.hrtime.bigint();
    panel.draw();
    ms.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  print(`web: whole panel at 1:1 ${mark.night ? 'by night' : 'by day'} under Node.js (median)`, median(ms), 'ms');
}
const live = [];
for (const mark of index.slice(2)) {
  if (mark.night)
    continue;
  for (; applied <= mark.delta; ++applied) {
    const start = process.hrtime.bigint();
    panel.applyDelta(deltas[applied]);
    panel.draw();
    live.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
}
print('web: a delta applied and the panel drawn, in the turn (median)', median(live), 'ms');
print('web: renderer.wasm', statSync(join(web, 'renderer.wasm')).size, 'bytes');
print('web: renderer.js and panel.mjs', statSync(join(web, 'renderer.js')).size + statSync(join(web, 'panel.mjs')).size, 'bytes');
panel.free();
