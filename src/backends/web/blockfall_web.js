// The page's side of the browser back end: the canvas, text, sound, input, local storage,
// fetch and links. The C++ side (web_js.h) calls these; events go back through the
// exported bf_input, bf_page_hidden and bf_fetch_done.
mergeInto(LibraryManager.library, {
  $BF__postset: 'BF.init();',
  $BF: {
    FLOATS: 26,  // WebCanvas::kFloatsPerCommand
    FONT: 'BlockfallFont',
    canvas: null,
    ctx: null,
    strings: [],
    pictures: [],  // by string number: {canvas, w, h} or false when it could not be read
    tints: null,   // Maps and Sets are made in init: the library is copied into the loader as text
    metrics: [],   // by font size: {ascent, height}
    audio: null,
    sounds: null,
    pointers: null,
    warned: {},

    init: function() {
      BF.tints = new Map();
      BF.sounds = new Map();
      BF.pointers = new Set();
      var canvas = Module['canvas'] || document.querySelector('canvas');
      BF.canvas = canvas;
      // The page's canvas is desynchronized: a browser drawing without a GPU copied all of a
      // phone's 1170x2532 canvas to the compositor every frame (3 ms), for a change of 2 %.
      // Such a canvas may be shown while it is drawn, so the picture is kept whole on a canvas
      // off the page and each box is put on the page's in one go: the screen never shows a
      // box cleared and half drawn. (Drawing one canvas on another took a copy of all of it.)
      BF.back = document.createElement('canvas');
      BF.ctx = BF.back.getContext('2d', {alpha: false, willReadFrequently: true});
      BF.screen = canvas.getContext('2d', {alpha: false, desynchronized: true});
      var push = function(type, key, id, x, y, wheel) {
        if (runtimeInitialized) Module['_bf_input'](type, key, id, x, y, wheel);
      };
      BF.push = push;
      // Canvas pixels with the origin at the bottom left, as the engine counts them.
      var at = function(e) {
        var r = canvas.getBoundingClientRect();
        var sx = r.width > 0 ? canvas.width / r.width : 1, sy = r.height > 0 ? canvas.height / r.height : 1;
        return [(e.clientX - r.left) * sx, canvas.height - (e.clientY - r.top) * sy];
      };
      // The mouse is touch 0, as on the desktop; fingers and pens keep their own numbers.
      var idOf = function(e) { return e.pointerType === 'mouse' ? 0 : (e.pointerId | 0) + 1; };
      canvas.addEventListener('pointerdown', function(e) {
        e.preventDefault();
        BF.unlockAudio();
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        BF.pointers.add(e.pointerId);
        var p = at(e);
        push(2, 0, idOf(e), p[0], p[1], 0);
      });
      canvas.addEventListener('pointermove', function(e) {
        var p = at(e);
        if (BF.pointers.has(e.pointerId)) push(3, 0, idOf(e), p[0], p[1], 0);
        else if (e.pointerType === 'mouse') push(10, 0, 0, p[0], p[1], 0);
      });
      var lift = function(type) {
        return function(e) {
          // A finger's lift, not its touch, is what lets a page start sound.
          if (type === 4) BF.unlockAudio();
          if (!BF.pointers.has(e.pointerId)) return;
          BF.pointers.delete(e.pointerId);
          var p = at(e);
          push(type, 0, idOf(e), p[0], p[1], 0);
        };
      };
      canvas.addEventListener('pointerup', lift(4));
      canvas.addEventListener('pointercancel', lift(5));
      canvas.addEventListener('pointerleave', function(e) {
        if (e.pointerType === 'mouse' && !BF.pointers.has(e.pointerId)) push(11, 0, 0, 0, 0, 0);
      });
      canvas.addEventListener('wheel', function(e) {
        e.preventDefault();
        var p = at(e);
        var steps = e.deltaMode === 0 ? -e.deltaY / 100 : e.deltaMode === 1 ? -e.deltaY / 3 : -e.deltaY;
        if (steps) push(6, 0, 0, p[0], p[1], steps);
      }, {passive: false});
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      // Escape 0, Space 1, Left 2, Right 3, Down 4, Up 5, Return 6, F3 7, Tab 8, Shift 9 (platform::Key).
      var keys = {Escape: 0, Space: 1, ArrowLeft: 2, ArrowRight: 3, ArrowDown: 4, ArrowUp: 5, Enter: 6,
                  NumpadEnter: 6, F3: 7, Tab: 8, ShiftLeft: 9, ShiftRight: 9, BrowserBack: 0};
      var key = function(type) {
        return function(e) {
          var k = keys[e.code];
          if (k === undefined || e.ctrlKey || e.metaKey || e.altKey) return;
          e.preventDefault();  // no scrolling on Space or the arrows, no focus walk on Tab
          if (type === 0) BF.unlockAudio();
          if (e.repeat) return;
          push(type, k, 0, 0, 0, 0);
        };
      };
      window.addEventListener('keydown', key(0));
      window.addEventListener('keyup', key(1));
      window.addEventListener('blur', function() { push(7, 0, 0, 0, 0, 0); });
      window.addEventListener('focus', function() { push(8, 0, 0, 0, 0, 0); });
      var hidden = function(h) { if (runtimeInitialized) Module['_bf_page_hidden'](h ? 1 : 0); };
      document.addEventListener('visibilitychange', function() {
        hidden(document.hidden);
        BF.updateWakeLock();  // the browser lets the lock go with the page; it is taken again on return
      });
      window.addEventListener('pagehide', function() { hidden(true); });
      window.addEventListener('pageshow', function() { hidden(document.hidden); });
      BF.trapBack();
      ['standalone', 'fullscreen'].forEach(function(mode) {
        if (window.matchMedia) window.matchMedia('(display-mode: ' + mode + ')').addEventListener('change', BF.trapBack);
      });
    },

    // Installed on a phone, the page is the app: its back button is the game's back key.
    standalone: function() {
      var mode = function(m) { return window.matchMedia && window.matchMedia('(display-mode: ' + m + ')').matches; };
      return mode('standalone') || mode('fullscreen') || navigator.standalone === true;
    },

    // The back button pops a history entry of our own, which is put back at once, and the game
    // gets Escape: it pauses a game, closes a dialog, goes back a screen or asks whether to
    // quit. The app is left only through the quit dialog's Quit (BF.leave).
    trapBack: function() {
      if (BF.trapped || BF.leaving || !BF.standalone()) return;
      BF.trapped = true;
      history.replaceState({blockfall: 'base'}, '');
      history.pushState({blockfall: 'back'}, '');
      window.addEventListener('popstate', function() {
        if (BF.leaving) return;
        history.pushState({blockfall: 'back'}, '');
        BF.push(0, 0, 0, 0, 0, 0);  // Escape down and up: one press
        BF.push(1, 0, 0, 0, 0, 0);
        Module['backPresses'] = (Module['backPresses'] || 0) + 1;  // for the tests
      });
    },

    // What an installed web app can do to end itself: close its window where the browser lets
    // a script do so, and take its own history entry away, so the next back leaves the app.
    leave: function() {
      if (BF.leaving) return;
      BF.leaving = true;
      if (BF.trapped && history.state && history.state.blockfall === 'back') history.back();
      Module['leftApp'] = true;  // for the tests
      try { window.close(); } catch (e) {}
    },

    // The screen wake lock, held while the game asks for it and the page is seen.
    wakeWanted: false,
    wake: null,
    wakePending: false,
    updateWakeLock: function() {
      var want = BF.wakeWanted && !document.hidden;
      if (want && !BF.wake && !BF.wakePending) {
        if (!navigator.wakeLock) {
          Module['wakeLock'] = 'unavailable';
          return;
        }
        BF.wakePending = true;
        navigator.wakeLock.request('screen').then(function(lock) {
          BF.wakePending = false;
          BF.wake = lock;
          Module['wakeLock'] = 'held';
          lock.addEventListener('release', function() {
            if (BF.wake !== lock) return;
            BF.wake = null;
            Module['wakeLock'] = 'released';
          });
          BF.updateWakeLock();  // let go again if the game stopped asking meanwhile
        }, function() {
          // Refused (no permission, a battery saver): the phone may dim, the game plays on.
          BF.wakePending = false;
          Module['wakeLock'] = 'refused';
        });
      } else if (!want && BF.wake) {
        var lock = BF.wake;
        BF.wake = null;
        Module['wakeLock'] = 'released';
        lock.release().catch(function() {});
      }
    },

    warnOnce: function(what, text) {
      if (BF.warned[what]) return;
      BF.warned[what] = true;
      console.warn('blockfall: ' + text);
    },

    unlockAudio: function() {
      if (!BF.audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        try { BF.audio = new Context(); } catch (e) { return; }
      }
      if (BF.audio.state === 'suspended') BF.audio.resume();
    },

    font: function(px) { return 'bold ' + px + 'px ' + BF.FONT + ', sans-serif'; },

    fontMetrics: function(px) {
      var m = BF.metrics[px];
      if (m) return m;
      BF.ctx.font = BF.font(px);
      var t = BF.ctx.measureText('Hg');
      // DejaVu Sans's own ascent and descent where the browser does not tell them.
      var ascent = t.fontBoundingBoxAscent !== undefined ? t.fontBoundingBoxAscent : 0.928 * px;
      var descent = t.fontBoundingBoxDescent !== undefined ? t.fontBoundingBoxDescent : 0.236 * px;
      m = {ascent: Math.round(ascent), height: Math.round(ascent) + Math.round(descent)};
      BF.metrics[px] = m;
      return m;
    },

    // A 32-bit (with masks) or 24-bit BMP from the packed files, as a canvas.
    picture: function(id) {
      var known = BF.pictures[id];
      if (known !== undefined) return known;
      var path = BF.strings[id];
      var result = false;
      try {
        var b = FS.readFile(path);
        var v = new DataView(b.buffer, b.byteOffset, b.byteLength);
        if (b[0] !== 66 || b[1] !== 77) throw 'not a BMP';
        var offset = v.getUint32(10, true), info = v.getUint32(14, true);
        var w = v.getInt32(18, true), h = v.getInt32(22, true), bpp = v.getUint16(28, true);
        var compression = v.getUint32(30, true);
        var topDown = h < 0;
        h = Math.abs(h);
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || (bpp !== 32 && bpp !== 24)) throw 'unsupported BMP';
        var masks = [0xff0000, 0xff00, 0xff, 0xff000000];
        if (bpp === 32 && compression === 3) {
          masks = [v.getUint32(54, true), v.getUint32(58, true), v.getUint32(62, true),
                   info >= 56 ? v.getUint32(66, true) : 0];
        } else if (bpp === 32 && compression === 0) {
          masks[3] = 0;
        }
        var shift = function(m) { if (!m) return -1; var s = 0; while (!(m & 1)) { m >>>= 1; ++s; } return s; };
        var shifts = masks.map(shift);
        var stride = Math.floor((w * bpp + 31) / 32) * 4;
        var c = document.createElement('canvas');
        c.width = w;
        c.height = h;
        var g = c.getContext('2d');
        var img = g.createImageData(w, h);
        var d = img.data;
        for (var y = 0; y < h; ++y) {
          var row = offset + (topDown ? y : h - 1 - y) * stride;
          for (var x = 0; x < w; ++x) {
            var o = (y * w + x) * 4;
            if (bpp === 24) {
              var p = row + x * 3;
              d[o] = b[p + 2]; d[o + 1] = b[p + 1]; d[o + 2] = b[p]; d[o + 3] = 255;
            } else {
              var px = v.getUint32(row + x * 4, true);
              for (var k = 0; k < 3; ++k) d[o + k] = (px & masks[k]) >>> shifts[k];
              d[o + 3] = masks[3] ? (px & masks[3]) >>> shifts[3] : 255;
            }
          }
        }
        g.putImageData(img, 0, 0);
        result = {canvas: c, w: w, h: h};
      } catch (e) {
        console.warn('blockfall: cannot load picture \'' + path + '\' (' + e + ')');
      }
      BF.pictures[id] = result;
      return result;
    },

    // The picture multiplied by a colour, as SDL's colour modulation draws it; kept per colour.
    tinted: function(id, r, g, b) {
      var pic = BF.picture(id);
      if (!pic) return null;
      var R = Math.round(r * 255), G = Math.round(g * 255), B = Math.round(b * 255);
      if (R === 255 && G === 255 && B === 255) return pic.canvas;
      var key = id + ':' + R + ',' + G + ',' + B;
      var c = BF.tints.get(key);
      if (c) return c;
      if (BF.tints.size > 512) BF.tints.clear();
      c = document.createElement('canvas');
      c.width = pic.w;
      c.height = pic.h;
      var t = c.getContext('2d');
      t.drawImage(pic.canvas, 0, 0);
      t.globalCompositeOperation = 'multiply';
      t.fillStyle = 'rgb(' + R + ',' + G + ',' + B + ')';
      t.fillRect(0, 0, pic.w, pic.h);
      t.globalCompositeOperation = 'destination-in';
      t.drawImage(pic.canvas, 0, 0);
      BF.tints.set(key, c);
      return c;
    },

    rgba: function(r, g, b, a) {
      return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    },

    // Nine pieces: the edges keep `slice` picture pixels drawn `sliceSize` pixels wide.
    drawSliced: function(ctx, img, pw, ph, x, y, w, h, slice, sliceSize) {
      var cuts = function(n, length) {
        var s = Math.min(Math.max(Math.round(slice), 0), Math.floor(n / 2));
        var d = Math.min(Math.max(Math.round(sliceSize), 0), Math.floor(length / 2));
        return [[0, s, n - s, n], [0, d, length - d, length]];
      };
      var cx = cuts(pw, Math.round(w)), cy = cuts(ph, Math.round(h));
      for (var i = 0; i < 3; ++i)
        for (var j = 0; j < 3; ++j) {
          var sw = cx[0][i + 1] - cx[0][i], sh = cy[0][j + 1] - cy[0][j];
          var dw = cx[1][i + 1] - cx[1][i], dh = cy[1][j + 1] - cy[1][j];
          if (sw > 0 && sh > 0 && dw > 0 && dh > 0)
            ctx.drawImage(img, cx[0][i], cy[0][j], sw, sh, x + cx[1][i], y + cy[1][j], dw, dh);
        }
    },

    // The commands whose bounds (floats 22 to 25: x0, y0, x1, y1) reach into the box.
    drawCommands: function(ctx, f, count, bx0, by0, bx1, by1) {
      var N = BF.FLOATS;
      for (var i = 0; i < count; ++i) {
        var o = i * N;
        if (f[o + 22] >= bx1 || f[o + 24] <= bx0 || f[o + 23] >= by1 || f[o + 25] <= by0) continue;
        var kind = f[o], x = f[o + 1], y = f[o + 2], w = f[o + 3], h = f[o + 4];
        var clipW = f[o + 7], rot = f[o + 13], id = f[o + 16];
        var r = f[o + 9], g = f[o + 10], b = f[o + 11], a = f[o + 12];
        var framed = clipW > 0 || rot !== 0;
        if (framed) {
          ctx.save();
          if (clipW > 0) {
            ctx.beginPath();
            ctx.rect(f[o + 5], f[o + 6], clipW, f[o + 8]);
            ctx.clip();
          }
          if (rot !== 0) {
            // The engine turns counter-clockwise with y up; the canvas turns clockwise with y down.
            ctx.translate(f[o + 19], f[o + 20]);
            ctx.rotate(-rot * Math.PI / 180);
            ctx.translate(-f[o + 19], -f[o + 20]);
          }
        }
        if (kind === 2) {
          var text = BF.strings[id], px = f[o + 17], align = f[o + 18], skip = f[o + 21];
          var m = BF.fontMetrics(px);
          ctx.font = BF.font(px);
          ctx.fillStyle = BF.rgba(r, g, b, a);
          ctx.textBaseline = 'alphabetic';
          var lines = text.split('\n');
          var column = lines.length > 1 ? align % 3 : 0;
          for (var l = 0; l < lines.length; ++l) {
            if (!lines[l]) continue;
            var lx = x;
            if (column) {
              var lw = Math.ceil(ctx.measureText(lines[l]).width);
              lx = column === 1 ? x + Math.floor((w - lw) / 2) : x + w - lw;
            }
            ctx.fillText(lines[l], lx, y + l * skip + m.ascent);
          }
        } else if (kind === 0 && id >= 0) {
          var pic = BF.picture(id);
          var img = pic && BF.tinted(id, r, g, b);
          if (img) {
            ctx.globalAlpha = a;
            if (f[o + 14] > 0 && f[o + 15] > 0) BF.drawSliced(ctx, img, pic.w, pic.h, x, y, w, h, f[o + 14], f[o + 15]);
            else ctx.drawImage(img, x, y, w, h);
            ctx.globalAlpha = 1;
          }
        } else {
          ctx.fillStyle = BF.rgba(r, g, b, a);
          ctx.fillRect(x, y, w, h);
        }
        if (framed) ctx.restore();
      }
    },

    // The tests' check of the boxes: the same frame drawn whole on a canvas of its own must
    // equal what the boxes left on screen. Counts the frames checked and the pixels that differ.
    checkDirty: function(f, count, cr, cg, cb) {
      var W = BF.canvas.width, H = BF.canvas.height;
      if (!BF.check) BF.check = document.createElement('canvas');
      if (BF.check.width !== W || BF.check.height !== H) {
        BF.check.width = W;
        BF.check.height = H;
      }
      var c = BF.check.getContext('2d', {alpha: false});
      c.setTransform(1, 0, 0, 1, 0, 0);
      c.globalAlpha = 1;
      c.fillStyle = BF.rgba(cr, cg, cb, 1);
      c.fillRect(0, 0, W, H);
      BF.drawCommands(c, f, count, 0, 0, W, H);
      var want = c.getImageData(0, 0, W, H).data, got = BF.screen.getImageData(0, 0, W, H).data;
      var bad = 0;
      for (var i = 0; i < want.length; i += 4) {
        if (Math.abs(want[i] - got[i]) > 2 || Math.abs(want[i + 1] - got[i + 1]) > 2 || Math.abs(want[i + 2] - got[i + 2]) > 2) {
          if (!bad) Module['dirtyFirstBad'] = [(i >> 2) % W, Math.floor((i >> 2) / W), Module['presented']];
          ++bad;
        }
      }
      Module['dirtyChecked'] = (Module['dirtyChecked'] || 0) + 1;
      Module['dirtyBadPixels'] = (Module['dirtyBadPixels'] || 0) + bad;
    },

    sound: function(path) {
      var s = BF.sounds.get(path);
      if (s !== undefined) return s;
      s = null;
      try {
        var bytes = FS.readFile(path);
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        s = BF.audio.decodeAudioData(copy).catch(function(e) {
          console.warn('blockfall: cannot decode sound \'' + path + '\' (' + e + ')');
          return null;
        });
      } catch (e) {
        console.warn('blockfall: cannot read sound \'' + path + '\'');
      }
      BF.sounds.set(path, s);
      return s;
    },
  },

  bf_screen__deps: ['$BF'],
  bf_screen: function(out) {
    var e = document.documentElement;
    var o = out >> 3;
    HEAPF64[o] = window.innerWidth || e.clientWidth || 1;
    HEAPF64[o + 1] = window.innerHeight || e.clientHeight || 1;
    HEAPF64[o + 2] = window.devicePixelRatio || 1;
    // The safe area's insets (CSS pixels: top, right, bottom, left), where the page has its probe.
    var safe = document.getElementById('safe');
    var s = safe ? getComputedStyle(safe) : null;
    var sides = ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'];
    for (var i = 0; i < 4; ++i) HEAPF64[o + 3 + i] = s ? (parseFloat(s[sides[i]]) || 0) : 0;
  },

  bf_canvas_resize__deps: ['$BF'],
  bf_canvas_resize: function(w, h) {
    BF.canvas.width = BF.back.width = w;
    BF.canvas.height = BF.back.height = h;
  },

  bf_register_string__deps: ['$BF'],
  bf_register_string: function(text) {
    BF.strings.push(UTF8ToString(text));
    return BF.strings.length - 1;
  },

  bf_draw__deps: ['$BF'],
  bf_draw: function(ptr, count, cr, cg, cb, boxesPtr, boxCount) {
    var N = BF.FLOATS;
    var f = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count * N);
    var boxes = HEAP32.subarray(boxesPtr >> 2, (boxesPtr >> 2) + boxCount * 4);
    // For the tests and the benchmark: when the first picture went up, how many followed and
    // how many pixels they drew.
    if (!Module['presented']) Module['firstFrameMs'] = performance.now();
    Module['presented'] = (Module['presented'] || 0) + 1;
    var ctx = BF.ctx, W = BF.canvas.width, H = BF.canvas.height, area = 0;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    for (var i = 0; i < boxCount; ++i) {
      var x0 = boxes[i * 4], y0 = boxes[i * 4 + 1], x1 = boxes[i * 4 + 2], y1 = boxes[i * 4 + 3];
      area += (x1 - x0) * (y1 - y0);
      var part = x0 > 0 || y0 > 0 || x1 < W || y1 < H;
      if (part) {
        ctx.save();
        ctx.beginPath();
        ctx.rect(x0, y0, x1 - x0, y1 - y0);
        ctx.clip();
      }
      ctx.fillStyle = BF.rgba(cr, cg, cb, 1);
      ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
      BF.drawCommands(ctx, f, count, x0, y0, x1, y1);
      if (part) ctx.restore();
      BF.screen.putImageData(ctx.getImageData(x0, y0, x1 - x0, y1 - y0), x0, y0);
    }
    Module['drawnPixels'] = (Module['drawnPixels'] || 0) + area;
    if (Module['checkDirty']) BF.checkDirty(f, count, cr, cg, cb);
  },

  bf_measure_text__deps: ['$BF'],
  bf_measure_text: function(text, px, out) {
    var lines = UTF8ToString(text).split('\n');
    var m = BF.fontMetrics(px);
    BF.ctx.font = BF.font(px);
    var widest = 0;
    for (var i = 0; i < lines.length; ++i)
      if (lines[i]) widest = Math.max(widest, Math.ceil(BF.ctx.measureText(lines[i]).width));
    HEAPF32[out >> 2] = widest;
    HEAPF32[(out >> 2) + 1] = (lines.length - 1) * m.height + m.height;
    HEAPF32[(out >> 2) + 2] = m.height;
  },

  bf_play_sound__deps: ['$BF'],
  bf_play_sound: function(path, volume) {
    // Before the player's first touch or key the browser allows no sound: it is skipped.
    if (!BF.audio || BF.audio.state !== 'running') return;
    var s = BF.sound(UTF8ToString(path));
    if (!s) return;
    s.then(function(buffer) {
      if (!buffer) return;
      var source = BF.audio.createBufferSource();
      var gain = BF.audio.createGain();
      gain.gain.value = volume;
      source.buffer = buffer;
      source.connect(gain).connect(BF.audio.destination);
      source.start();
      Module['soundsStarted'] = (Module['soundsStarted'] || 0) + 1;  // for the tests
    });
  },

  bf_storage_get__deps: ['$BF', 'malloc'],
  bf_storage_get: function(key) {
    var value = null;
    try {
      value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
      BF.warnOnce('storage', 'local storage is not available (' + e + '); settings last until the page closes');
    }
    if (value === null) return 0;
    var n = lengthBytesUTF8(value) + 1;
    var p = _malloc(n);
    if (p) stringToUTF8(value, p, n);
    return p;
  },

  bf_storage_set__deps: ['$BF'],
  bf_storage_set: function(key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (e) {
      BF.warnOnce('storage-set', 'cannot keep the settings in local storage (' + e + ')');
      return 0;
    }
  },

  bf_fetch: function(id, url) {
    var u = UTF8ToString(url);
    var done = function(status, networkError) {
      if (!ABORT) Module['_bf_fetch_done'](id, status, networkError);
    };
    var ctrl = typeof AbortController == 'function' ? new AbortController() : null;
    var timer = setTimeout(function() { if (ctrl) ctrl.abort(); }, 10000);
    // Another site's answer is opaque to a page: that it came at all is the connection test.
    fetch(u, {mode: 'no-cors', cache: 'no-store', credentials: 'omit', signal: ctrl ? ctrl.signal : undefined})
      .then(function(r) { clearTimeout(timer); done(r.type === 'opaque' ? 0 : r.status, 0); },
            function() { clearTimeout(timer); done(0, 1); });
  },

  bf_open_tab: function(url) {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  },

  bf_random_seed: function() {
    var a = new Uint32Array(1);
    (window.crypto || window.msCrypto).getRandomValues(a);
    return a[0] | 0;
  },

  bf_wake_lock__deps: ['$BF'],
  bf_wake_lock: function(on) {
    BF.wakeWanted = !!on;
    Module['wakeLockWanted'] = BF.wakeWanted;  // for the tests
    BF.updateWakeLock();
  },

  bf_standalone__deps: ['$BF'],
  bf_standalone: function() { return BF.standalone() ? 1 : 0; },

  bf_ended__deps: ['$BF'],
  bf_ended: function(message) {
    var text = UTF8ToString(message);
    BF.wakeWanted = false;
    BF.updateWakeLock();
    if (BF.standalone()) BF.leave();
    if (Module['onEnded']) Module['onEnded'](text);
  },
});
