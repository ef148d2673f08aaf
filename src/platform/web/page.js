// The page's side of page.cpp, run inside the game's module (--pre-js): the
// data directory in IndexedDB, the frames onto the canvas, sound after the
// first gesture, links, full screen and the page's visibility. window.kavindor
// (made by the site's loader) reads the game through it.
/* global Module, FS, IDBFS, HEAPU8, HEAP32, addRunDependency, removeRunDependency, UTF8ToString,
   stringToUTF8, lengthBytesUTF8, _malloc, _free */
(function () {
  'use strict';
  var DATA_DIR = '/kavindor';
  var api = (typeof window !== 'undefined' && window.kavindor) || {};
  var say = api.say || function (line) { console.warn(line); };

  var page = Module.kavPage = {
    storage: 'session',
    gestured: false,
    ctx: null
  };
  Module.arguments = Module.arguments || ['--data-dir', DATA_DIR];

  function setStorage(kind, why) {
    page.storage = api.storage = kind;
    if (why) say(why);
  }

  // settings.ini and the leaderboards live in IndexedDB; the game starts once
  // what was stored is back. Where the browser refuses storage (a private
  // window, no IndexedDB) or does not answer, the game plays with records for
  // this visit only, and the page says so.
  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdir(DATA_DIR);
    var settled = false;
    function done(kind, why) {
      if (settled) return;
      settled = true;
      if (kind !== 'persistent') {
        try { FS.unmount(DATA_DIR); } catch (e) { /* never mounted */ }
      }
      setStorage(kind, why);
      removeRunDependency('kavindor-storage');
    }
    addRunDependency('kavindor-storage');
    var refused = 'Records are kept for this visit only: this browser keeps no storage for the page.';
    // IDBFS aborts the whole module on a browser without IndexedDB: asked first.
    var idb = null;
    try { idb = window.indexedDB || null; } catch (e) { idb = null; }
    if (!idb) {
      done('session', refused);
      return;
    }
    try {
      FS.mount(IDBFS, {}, DATA_DIR);
      FS.syncfs(true, function (err) { if (err) done('session', refused); else done('persistent'); });
    } catch (e) {
      done('session', refused);
      return;
    }
    setTimeout(function () { done('session', refused); }, 5000);
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  });

  // Each save goes to IndexedDB at once; saves made during a flush follow it.
  var flushing = false, again = false;
  page.flush = function () {
    if (page.storage !== 'persistent') return;
    if (flushing) { again = true; return; }
    flushing = true;
    FS.syncfs(false, function (err) {
      flushing = false;
      if (err) {
        setStorage('session', 'Records are kept for this visit only: the browser\'s storage is full or refused the save.');
        return;
      }
      if (again) { again = false; page.flush(); }
    });
  };

  // Whether a save is still on its way to IndexedDB.
  Object.defineProperty(api, 'saving', { get: function () { return flushing || again; }, configurable: true });

  // The frame is shown on a canvas of its own over the game's (which takes
  // the input and gives the window its size). Where the browser can, that
  // canvas is drawn by a worker: a changed canvas is copied whole for the
  // compositor each frame, and there that copy and its hand-over leave the
  // page's thread, which only copies out the rectangles that changed. Until
  // the worker is ready (it starts once the first frame is up, so as not to
  // slow the game's start), and where there is none or it fails, the page
  // draws a canvas over it itself.
  var screen = { w: 0, h: 0, plain: null, worker: null, ready: false, spare: [],
                 handover: 0, reads: {}, read: 0 };

  // The worker's side. Each message is a frame: its changed rectangles
  // (x, y, w, h each) and their pixels, one after the other, rows packed; the
  // buffer goes back to be filled again.
  function painter() {
    var ctx = null;
    onmessage = function (e) {
      var m = e.data;
      if (m.canvas) {
        ctx = m.canvas.getContext('2d', { alpha: false, desynchronized: true });
        postMessage({ ready: !!ctx });
        return;
      }
      var c = ctx.canvas;
      if (m.read) {
        postMessage({ read: m.read, w: c.width, h: c.height, pixels: ctx.getImageData(0, 0, c.width, c.height).data.buffer });
        return;
      }
      if (c.width !== m.w || c.height !== m.h) {
        c.width = m.w;
        c.height = m.h;
      }
      var r = m.rects, px = new Uint8ClampedArray(m.pixels), at = 0;
      for (var i = 0; i < r.length; i += 4) {
        var n = r[i + 2] * r[i + 3] * 4;
        ctx.putImageData(new ImageData(px.subarray(at, at + n), r[i + 2], r[i + 3]), r[i], r[i + 1]);
        at += n;
      }
      postMessage({ spare: m.pixels, first: m.first }, [m.pixels]);
    };
  }

  function shownCanvas() {
    var shown = document.createElement('canvas');
    shown.style.cssText = 'position:fixed;left:0;top:0;display:block;pointer-events:none';
    return shown;
  }
  function sizeShown(shown, w, h, backing) {
    var k = 1 / (window.devicePixelRatio || 1);
    shown.style.width = (w * k) + 'px';
    shown.style.height = (h * k) + 'px';
    if (backing) {
      shown.width = w;
      shown.height = h;
    }
  }
  // The page's own canvas, on top; the frame put whole on it next.
  function drawHere() {
    var shown = shownCanvas();
    (screen.canvas || Module.canvas).after(shown);
    screen.plain = { canvas: shown, ctx: shown.getContext('2d', { alpha: false, desynchronized: true }) };
    screen.w = screen.h = 0;
  }
  function startWorker() {
    if (typeof OffscreenCanvas !== 'function' || typeof Worker !== 'function' ||
        !HTMLCanvasElement.prototype.transferControlToOffscreen) return;
    var shown = shownCanvas(), worker = null, url = null;
    Module.canvas.after(shown);
    try {
      url = URL.createObjectURL(new Blob(['(' + painter.toString() + ')()'], { type: 'text/javascript' }));
      worker = new Worker(url);
      var off = shown.transferControlToOffscreen();
      worker.postMessage({ canvas: off }, [off]);
    } catch (e) {
      if (worker) worker.terminate();
      worker = null;
    }
    if (url) URL.revokeObjectURL(url);
    if (!worker) {
      shown.remove();
      return;
    }
    screen.canvas = shown;
    screen.worker = worker;
    worker.onmessage = function (e) {
      var m = e.data;
      if (m.ready) {
        // It takes the frame last put whole (as it still is in memory
        // between frames), then each frame's changes; the page's canvas goes
        // once the worker has put that frame and the browser has had a frame
        // to show it.
        screen.ready = true;
        screen.handover = 1;
        if (last) handOver();
      } else if (m.spare) {
        screen.spare.push(m.spare);
        if (m.first && screen.handover === 2) {
          screen.handover = 3;
          requestAnimationFrame(function () {
            requestAnimationFrame(function () {
              if (screen.handover !== 3 || !screen.plain) return;
              screen.plain.canvas.remove();
              screen.plain = null;
              screen.handover = 4;
            });
          });
        }
      } else if (m.read) {
        var done = screen.reads[m.read];
        delete screen.reads[m.read];
        done(m);
      }
    };
    // A canvas handed to a worker cannot be drawn here: the page's own takes
    // its place (the next frame put whole).
    worker.onerror = function (e) {
      if (e && e.preventDefault) e.preventDefault();
      if (screen.worker !== worker) return;
      console.warn('The frames are drawn without a worker: ' + (e && e.message ? e.message : 'it failed'));
      worker.terminate();
      screen.worker = null;
      screen.ready = false;
      screen.handover = 0;
      if (!screen.plain) drawHere();
      shown.remove();
      screen.canvas = null;
      var reads = screen.reads;
      screen.reads = {};
      Object.keys(reads).forEach(function (id) { reads[id](null); });
    };
  }
  if (typeof document !== 'undefined' && Module.canvas) drawHere();

  // The frame as it is in memory: RGBA bytes, rows packed. The view is kept
  // while the frame stays where it is and the memory is not grown.
  var frame = null, framePtr = 0;
  function frameData(ptr, w, h) {
    if (!frame || framePtr !== ptr || frame.width !== w || frame.height !== h || frame.data.buffer !== HEAPU8.buffer) {
      frame = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
      framePtr = ptr;
    }
    return frame;
  }

  // The rectangles (x, y, w, h each) of the frame at ptr to the worker.
  function post(ptr, w, h, rects, first) {
    var bytes = 0;
    for (var j = 0; j < rects.length; j += 4) bytes += rects[j + 2] * rects[j + 3] * 4;
    var buf = null;
    for (var k = 0; k < screen.spare.length; ++k) {
      if (screen.spare[k].byteLength >= bytes) {
        buf = screen.spare.splice(k, 1)[0];
        break;
      }
    }
    if (!buf) buf = new ArrayBuffer(Math.max(bytes, 65536));
    var out = new Uint8Array(buf), at = 0, row = w * 4;
    for (var r = 0; r < rects.length; r += 4) {
      var x = rects[r], y = rects[r + 1], rw = rects[r + 2] * 4, rh = rects[r + 3];
      var from = ptr + y * row + x * 4;
      if (rw === row) {
        out.set(HEAPU8.subarray(from, from + rw * rh), at);
        at += rw * rh;
        continue;
      }
      for (var yy = 0; yy < rh; ++yy, from += row, at += rw) out.set(HEAPU8.subarray(from, from + rw), at);
    }
    screen.worker.postMessage({ w: w, h: h, rects: rects, pixels: buf, first: first }, [buf]);
  }

  // A frame onto what shows it: rects, its changed rectangles, or null for
  // the whole frame.
  var last = null;  // the frame last put: {ptr, w, h}
  function show(ptr, w, h, rects) {
    last = { ptr: ptr, w: w, h: h };
    var whole = !rects || screen.w !== w || screen.h !== h;
    if (whole) {
      if (screen.plain) sizeShown(screen.plain.canvas, w, h, true);
      if (screen.canvas) sizeShown(screen.canvas, w, h, false);
      screen.w = w;
      screen.h = h;
      rects = [0, 0, w, h];
    }
    if (screen.ready) {
      if (screen.handover === 1) handOver();
      else if (rects.length) post(ptr, w, h, rects, false);
    }
    if (screen.plain) {
      var data = frameData(ptr, w, h);
      for (var i = 0; i < rects.length; i += 4) screen.plain.ctx.putImageData(data, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
    }
  }
  function handOver() {
    post(last.ptr, last.w, last.h, [0, 0, last.w, last.h], true);
    screen.handover = 2;
  }

  page.put = function (ptr, w, h) { show(ptr, w, h, null); };
  // Only the frame's rectangles that changed (n of them, as x, y, w, h ints
  // at rects) over the last frame put.
  page.putParts = function (ptr, w, h, rects, n) {
    show(ptr, w, h, Array.from(HEAP32.subarray(rects >> 2, (rects >> 2) + n * 4)));
  };

  // What the shown canvas holds, as {w, h, pixels: RGBA bytes}, and the
  // frame last put as it is in memory (frame: RGBA bytes, its size the same).
  api.pixels = function () {
    if (!last) return Promise.resolve(null);
    var frameCopy = HEAPU8.slice(last.ptr, last.ptr + last.w * last.h * 4).buffer;
    if (screen.plain) {
      var c = screen.plain.canvas;
      return Promise.resolve({ w: c.width, h: c.height, pixels: screen.plain.ctx.getImageData(0, 0, c.width, c.height).data.buffer, frame: frameCopy, by: 'page' });
    }
    return new Promise(function (resolve) {
      var id = ++screen.read;
      screen.reads[id] = function (m) {
        if (m) {
          m.frame = frameCopy;
          m.by = 'worker';
        }
        resolve(m);
      };
      screen.worker.postMessage({ read: id });
    });
  };

  // Browsers start sound only after a gesture: the device opens at the first
  // touch, click or key, and its context is resumed by each gesture that may
  // resume it (a touch only at its end) until it runs.
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  function gesture() {
    page.gestured = true;
    var ctx = audioContext();
    if (ctx && ctx.state !== 'running' && ctx.state !== 'closed') ctx.resume().catch(function () {});
    if (pendingAddress) {
      var address = pendingAddress;
      pendingAddress = null;
      openTab(address);
    }
  }
  ['touchstart', 'touchend', 'mousedown', 'mouseup', 'keydown', 'keyup', 'pointerup', 'click'].forEach(function (type) {
    window.addEventListener(type, gesture, { capture: true, passive: true });
  });

  // A tap acts at its touch's start, before the browser counts it as a
  // gesture that may open a tab: a refused link opens when the finger lifts.
  var pendingAddress = null;
  function openTab(address) {
    var tab = null;
    try { tab = window.open(address, '_blank'); } catch (e) { tab = null; }
    if (tab) tab.opener = null;
    return tab;
  }
  page.open = function (address) {
    if (!openTab(address)) pendingAddress = address;
  };

  page.toggleFullScreen = function () {
    var doc = document, root = doc.documentElement;
    if (doc.fullscreenElement || doc.webkitFullscreenElement) {
      (doc.exitFullscreen || doc.webkitExitFullscreen).call(doc);
      return;
    }
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(root, { navigationUI: 'hide' })).then(function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
    }).catch(function () {});
  };
  api.toggleFullScreen = page.toggleFullScreen;

  // Registered after SDL's own listener, which turns the change into the
  // window's hidden or shown event.
  page.started = function () {
    document.addEventListener('visibilitychange', function () {
      Module._kav_page_visibility();
      if (document.hidden) page.flush();
    });
    window.addEventListener('pagehide', function () { page.flush(); });
  };
  page.drawn = function () {
    if (api.drawn) api.drawn();
    if (!screen.worker) startWorker();
  };
  page.failed = function () {
    say('The game could not start in this browser.');
  };

  api.state = function () {
    var p = Module._kav_page_state ? Module._kav_page_state() : 0;
    return p ? JSON.parse(UTF8ToString(p)) : null;
  };
  api.entities = function (kind) {
    var p;
    if (kind === undefined || kind === null) {
      p = Module._kav_page_entities(0);
    } else {
      var text = String(kind), size = lengthBytesUTF8(text) + 1, buf = _malloc(size);
      stringToUTF8(text, buf, size);
      p = Module._kav_page_entities(buf);
      _free(buf);
    }
    return p ? JSON.parse(UTF8ToString(p)) : null;
  };
})();
