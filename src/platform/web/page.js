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
  // page's thread, which only copies out the rectangles that changed.
  // Elsewhere, or if the worker fails, the page draws it itself.
  var screen = null;

  // The worker's side. Each message is a frame: its changed rectangles
  // (x, y, w, h each) and their pixels, one after the other, rows packed; the
  // buffer goes back to be filled again.
  function painter() {
    var ctx = null;
    onmessage = function (e) {
      var m = e.data;
      if (m.canvas) {
        ctx = m.canvas.getContext('2d', { alpha: false, desynchronized: true });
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
      postMessage({ spare: m.pixels }, [m.pixels]);
    };
  }

  function shownCanvas() {
    var shown = document.createElement('canvas');
    shown.style.cssText = 'position:fixed;left:0;top:0;display:block;pointer-events:none';
    Module.canvas.after(shown);
    return shown;
  }
  function makePlain() {
    var shown = shownCanvas();
    return { canvas: shown, w: 0, h: 0, worker: null, ctx: shown.getContext('2d', { alpha: false, desynchronized: true }) };
  }
  function makeScreen() {
    if (typeof OffscreenCanvas !== 'function' || typeof Worker !== 'function' ||
        !HTMLCanvasElement.prototype.transferControlToOffscreen) return makePlain();
    var shown = shownCanvas(), worker = null, url = null;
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
      return makePlain();
    }
    var s = { canvas: shown, w: 0, h: 0, worker: worker, ctx: null, spare: [], inFlight: 0, waiting: [], reads: {}, read: 0 };
    worker.onmessage = function (e) {
      var m = e.data;
      if (m.spare) {
        s.spare.push(m.spare);
        if (--s.inFlight === 0) settle(s);
      } else if (m.read) {
        var done = s.reads[m.read];
        delete s.reads[m.read];
        done(m);
      }
    };
    // A canvas handed to a worker cannot be drawn here: a new one takes its
    // place, and the next frame is put whole.
    worker.onerror = function (e) {
      if (e && e.preventDefault) e.preventDefault();
      if (screen !== s) return;
      worker.terminate();
      shown.remove();
      screen = makePlain();
      console.warn('The frames are drawn without a worker: ' + (e && e.message ? e.message : 'it failed'));
      settle(s);
      Object.keys(s.reads).forEach(function (id) { s.reads[id](null); });
      s.reads = {};
    };
    return s;
  }
  // What waited for the frames in flight.
  function settle(s) {
    var waiting = s.waiting;
    s.waiting = [];
    waiting.forEach(function (then) { then(); });
  }
  if (typeof document !== 'undefined' && Module.canvas) screen = makeScreen();

  // The shown canvas at the frame's size, one of its pixels a device pixel.
  function fit(w, h) {
    if (!screen) screen = makeScreen();
    if (screen.w === w && screen.h === h) return;
    var k = 1 / (window.devicePixelRatio || 1);
    screen.canvas.style.width = (w * k) + 'px';
    screen.canvas.style.height = (h * k) + 'px';
    if (!screen.worker) {
      screen.canvas.width = w;
      screen.canvas.height = h;
    }
    screen.w = w;
    screen.h = h;
  }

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

  // n rectangles (x, y, w, h each) of the frame at ptr onto the shown canvas.
  function show(ptr, w, h, rects) {
    if (!screen.worker) {
      var data = frameData(ptr, w, h);
      for (var i = 0; i < rects.length; i += 4) screen.ctx.putImageData(data, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
      return;
    }
    var bytes = 0;
    for (var j = 0; j < rects.length; j += 4) bytes += rects[j + 2] * rects[j + 3] * 4;
    var buf = null;
    for (var k = 0; k < screen.spare.length; ++k) {
      if (screen.spare[k].byteLength >= bytes) { buf = screen.spare.splice(k, 1)[0]; break; }
    }
    if (!buf) buf = new ArrayBuffer(Math.max(bytes, 65536));
    ++screen.inFlight;
    var out = new Uint8Array(buf), at = 0, row = w * 4;
    for (var r = 0; r < rects.length; r += 4) {
      var x = rects[r], y = rects[r + 1], rw = rects[r + 2] * 4, rh = rects[r + 3];
      var from = ptr + y * row + x * 4;
      if (rw === row) { out.set(HEAPU8.subarray(from, from + rw * rh), at); at += rw * rh; continue; }
      for (var yy = 0; yy < rh; ++yy, from += row, at += rw) out.set(HEAPU8.subarray(from, from + rw), at);
    }
    screen.worker.postMessage({ w: w, h: h, rects: rects, pixels: buf }, [buf]);
  }

  var last = null;  // the frame last put: {ptr, w, h}
  page.put = function (ptr, w, h) {
    last = { ptr: ptr, w: w, h: h };
    fit(w, h);
    show(ptr, w, h, [0, 0, w, h]);
  };
  // Only the frame's rectangles that changed (n of them, as x, y, w, h ints
  // at rects) over the last frame put; the whole frame where the shown
  // canvas does not hold that one.
  page.putParts = function (ptr, w, h, rects, n) {
    if (!screen || screen.w !== w || screen.h !== h) {
      page.put(ptr, w, h);
      return;
    }
    last = { ptr: ptr, w: w, h: h };
    if (!n) return;
    show(ptr, w, h, Array.from(HEAP32.subarray(rects >> 2, (rects >> 2) + n * 4)));
  };

  // Calls then() once the frames put so far are on the shown canvas.
  function whenShown(then) {
    if (!screen || !screen.worker || !screen.inFlight) then();
    else screen.waiting.push(then);
  }

  // What the shown canvas holds, as {w, h, pixels: RGBA bytes}, and the
  // frame last put as it is in memory (frame: RGBA bytes, its size the same).
  api.pixels = function () {
    if (!screen || !last) return Promise.resolve(null);
    var frameCopy = HEAPU8.slice(last.ptr, last.ptr + last.w * last.h * 4).buffer;
    var withFrame = function (m) {
      if (m) m.frame = frameCopy;
      return m;
    };
    if (!screen.worker) {
      var c = screen.canvas;
      return Promise.resolve(withFrame({ w: c.width, h: c.height, pixels: screen.ctx.getImageData(0, 0, c.width, c.height).data.buffer }));
    }
    var s = screen;
    return new Promise(function (resolve) {
      var id = ++s.read;
      s.reads[id] = function (m) { resolve(withFrame(m)); };
      s.worker.postMessage({ read: id });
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
  // The first frame counts as drawn once it is on the shown canvas.
  page.drawn = function () {
    whenShown(function () { if (api.drawn) api.drawn(); });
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
