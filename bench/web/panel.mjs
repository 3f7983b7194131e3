// The page's way to the bench's renderer built for the browser (renderer.js and renderer.wasm beside
// this file): a panel's scene loaded once, each update's delta applied, the panel drawn into RGBA
// pixels for a canvas.
//
//   const panel = await PanelRenderer.create();   // in Node.js: create({wasmBinary: bytes})
//   panel.loadScene(sceneBytes);                   // the server's scene, once (and anew after a reload)
//   panel.applyDelta(deltaBytes);                  // each update's delta, in the order they came
//   const {width, height, pixels} = panel.draw({scale: 1, mouseAreas: false});  // night: the delta's
//   context.putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
//
// loadScene and applyDelta throw an Error saying what is wrong with bytes they refuse, and the
// panel stays as it was. The pixels are the renderer's own memory, good until the next call.
import createRenderer from './renderer.js';

function bytesOf(data) {
  if (data instanceof Uint8Array)
    return data;
  if (ArrayBuffer.isView(data))
    return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  return new Uint8Array(data);
}

export class PanelRenderer {
  // Options go to the module's maker, as emscripten names them (wasmBinary, locateFile).
  static async create(options = {}) {
    return new PanelRenderer(await createRenderer(options));
  }

  constructor(module) {
    this.module = module;
    this.panel = module._web_panel_new();
  }

  // Calls one of the renderer's routines with bytes copied into its memory.
  #withBytes(routine, data) {
    const m = this.module, bytes = bytesOf(data);
    const at = m._malloc(Math.max(1, bytes.length));
    try {
      m.HEAPU8.set(bytes, at);
      if (routine(this.panel, at, bytes.length) !== 0)
        throw new Error(m.UTF8ToString(m._web_panel_error(this.panel)));
    } finally {
      m._free(at);
    }
  }

  loadScene(data) {
    this.#withBytes(this.module._web_panel_load_scene, data);
  }

  applyDelta(data) {
    this.#withBytes(this.module._web_panel_apply_delta, data);
  }

  // The panel as the last delta left it, `scale` times its size, its mouse areas outlined on
  // request, by the delta's lighting or, given `night`, by night or by day: RGBA row by row from
  // the top.
  draw({ scale = 1, mouseAreas = false, night = undefined } = {}) {
    const m = this.module, lighting = night === undefined ? -1 : night ? 1 : 0;
    if (m._web_panel_draw(this.panel, scale, mouseAreas ? 1 : 0, lighting) !== 0)
      throw new Error(m.UTF8ToString(m._web_panel_error(this.panel)));
    const width = m._web_panel_width(this.panel), height = m._web_panel_height(this.panel);
    const at = m._web_panel_pixels(this.panel);
    return {width, height, pixels: new Uint8ClampedArray(m.HEAPU8.buffer, at, width * height * 4)};
  }

  // The host's tick and lighting of the update the panel shows.
  get tick() {
    return this.module._web_panel_tick(this.panel) >>> 0;
  }
  get night() {
    return this.module._web_panel_night(this.panel) !== 0;
  }

  // The layout's panel windows, each with its box on the panel at 1:1 and whether it is open now
  // (its gauges drawn): a page that shows one window draws the panel and puts that box of it.
  get windows() {
    const m = this.module, windows = [];
    for (let i = 0; i < m._web_panel_window_count(this.panel); ++i) {
      const [x, y, width, height] = [0, 1, 2, 3].map((which) => m._web_panel_window_box(this.panel, i, which));
      windows.push({ name: m.UTF8ToString(m._web_panel_window_name(this.panel, i)), x, y, width, height,
        open: m._web_panel_window_open(this.panel, i) !== 0 });
    }
    return windows;
  }

  free() {
    this.module._web_panel_free(this.panel);
    this.panel = 0;
  }
}
