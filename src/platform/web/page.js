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
  page.put = function (ptr, w, h) {
    var canvas = Module.canvas;
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    if (!page.ctx || page.ctx.canvas !== canvas) page.ctx = canvas.getContext('2d', { alpha: false, desynchronized: true });
    page.ctx.putImageData(frameData(ptr, w, h), 0, 0);
  };
  // Only the frame's rectangles that changed (n of them, as x, y, w, h ints
  // at rects) over the last frame put; the whole frame where the canvas
  // cannot hold that one.
  page.putParts = function (ptr, w, h, rects, n) {
    var canvas = Module.canvas;
    if (canvas.width !== w || canvas.height !== h || !page.ctx || page.ctx.canvas !== canvas) {
      page.put(ptr, w, h);
      return;
    }
    var data = frameData(ptr, w, h), at = rects >> 2;
    for (var i = 0; i < n; ++i, at += 4) {
      page.ctx.putImageData(data, 0, 0, HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
    }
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
