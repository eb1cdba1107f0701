// Starts the form and tells it the user's clicks. What counts as a click is
// the desktop's: a browser's own radio buttons and list box differ from a
// desktop's option buttons and list box in a few keys and clicks, and those
// are turned here into what the desktop does. The form decides everything
// else (web/web_controls.cpp).
'use strict';

(function () {
  const page = document.getElementById('Morvalen');
  const message = document.getElementById('message');
  // The script has come whole: the line for a page cut short is not true.
  document.getElementById('loading').hidden = true;

  // Says in Bulgarian what stopped the page, in place of the form.
  function stop(text, error) {
    message.textContent = text + (error ? ' (' + (error.message || error) + ')' : '');
    message.hidden = false;
    page.hidden = true;
    if (error) console.error(error);
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.Module !== 'function') {
    stop('Този браузър не изпълнява WebAssembly, а страницата има нужда от него. ' +
         'Отворете я в по-нов браузър или разрешете WebAssembly в настройките му.');
    return;
  }

  // A fault inside the form stops the page with a message rather than leave
  // it half working.
  function guarded(action) {
    return function (event) {
      try {
        action(event);
      } catch (error) {
        stop('Вътрешна грешка: страницата спря.', error);
      }
    };
  }

  // Brings a row into the list's sight as a list box does: the list scrolls,
  // and the page stays where the reader has it (zoomed in, the whole page
  // would otherwise move under a period just clicked, or a focused one).
  function showRow(list, index) {
    const row = list.options[index].getBoundingClientRect();
    if (row.height === 0) return;  // a list shown as a menu (iOS)
    const top = list.getBoundingClientRect().top + list.clientTop;
    const bottom = top + list.clientHeight;
    if (row.top < top) list.scrollTop -= top - row.top;
    else if (row.bottom > bottom) list.scrollTop += row.bottom - bottom;
  }

  function wire(form) {
    const options = [0, 1, 2, 3].map((k) => document.getElementById('Option1_' + k));
    const list = document.getElementById('List1_0');
    const report = document.getElementById('Text1_0');
    const plain = (event) => !event.ctrlKey && !event.altKey && !event.metaKey;
    // After a click the chosen writer is in sight and the report shows from
    // its start, as the desktop's controls scroll themselves. Both wait for
    // the next frame: done at once, each would make the browser lay out the
    // page in the middle of the click, and again for the frame.
    let revealing = false;
    const reveal = () => {
      if (revealing) return;
      revealing = true;
      requestAnimationFrame(guarded(() => {
        revealing = false;
        if (list.selectedIndex >= 0) showRow(list, list.selectedIndex);
        report.scrollTop = 0;
        markChosen();
      }));
    };
    // The chosen row's frame (page.css) over the row while the row is whole
    // in the list's sight. Where a browser shows a list as a menu (iOS), a
    // row has no box, and no frame.
    const mark = document.getElementById('List1_0_mark');
    const markChosen = () => {
      const row = list.selectedIndex >= 0 ? list.options[list.selectedIndex].getBoundingClientRect() : null;
      const box = list.getBoundingClientRect();
      const top = box.top + list.clientTop;
      const whole = row && row.height > 0 && row.top >= top - 0.5 && row.bottom <= top + list.clientHeight + 0.5;
      mark.hidden = !whole;
      if (!whole) return;
      const origin = page.getBoundingClientRect();
      // Not over the scroll bar, which some browsers count in the row.
      const right = Math.min(row.right, box.left + list.clientLeft + list.clientWidth);
      Object.assign(mark.style, {
        left: `${row.left - origin.left - page.clientLeft}px`,
        top: `${row.top - origin.top - page.clientTop}px`,
        width: `${right - row.left}px`,
        height: `${row.height}px`,
      });
    };
    // Chromium and WebKit move no caret in a read-only text area, so Down
    // would read no further line there, to a screen reader or to anyone: for
    // a key that only moves the caret, the box is writable until the key has
    // moved it. Any other key, and anything else that would write into it,
    // finds it locked: a browser may serve the next key before the timer.
    const caretKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown']);
    const lock = () => { report.readOnly = true; };
    report.addEventListener('keydown', (event) => {
      if (!caretKeys.has(event.key) || event.altKey) {
        lock();
        return;
      }
      if (!report.readOnly) return;
      report.readOnly = false;
      setTimeout(lock, 0);
    });
    report.addEventListener('beforeinput', (event) => {
      lock();
      event.preventDefault();
    });
    for (const type of ['keyup', 'blur']) report.addEventListener(type, lock);
    window.addEventListener('mousedown', lock, true);
    list.addEventListener('scroll', guarded(markChosen));
    // A new layout, size or zoom moves the row.
    const moved = new ResizeObserver(guarded(markChosen));
    moved.observe(list);
    moved.observe(page);

    // The list's choice as the form last left it: a choice the form makes
    // itself (a period click chooses the period's last writer) fires no event.
    let seen = -1;
    const period = (k) => {
      form.periodClicked(k);
      seen = list.selectedIndex;
      reveal();
    };

    // A mouse click anywhere on a bar, also on the checked one, and a
    // screen reader's click; the browser has checked the button already.
    // Writes from code fire no click.
    options.forEach((option, k) => {
      option.addEventListener('click', guarded(() => period(k)));
      // A right or middle press leaves the focus where it was, as a
      // desktop's option button does, and checks nothing: WebKit would
      // check the button from the label's right or middle click.
      const bar = document.getElementById(`Option1_${k}_bar`);
      bar.addEventListener('mousedown', (event) => {
        if (event.button !== 0) event.preventDefault();
      });
      bar.addEventListener('auxclick', (event) => event.preventDefault());

      // Space clicks the button when it is released, also the checked one,
      // which a browser leaves alone.
      let spacePressed = false;
      option.addEventListener('keydown', guarded((event) => {
        if (!plain(event)) return;
        if (event.key === ' ') {
          event.preventDefault();
          spacePressed = !event.repeat || spacePressed;
          return;
        }
        // The arrows check the next or the previous button and move the
        // focus with it, round from the last to the first and back, also when
        // none is checked yet: a desktop's option buttons.
        const step = { ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1 }[event.key];
        if (step === undefined) return;
        event.preventDefault();
        const to = (k + step + options.length) % options.length;
        options[to].focus();
        options[to].checked = true;
        period(to);
      }));
      option.addEventListener('keyup', guarded((event) => {
        if (event.key !== ' ') return;
        event.preventDefault();
        if (!spacePressed) return;
        spacePressed = false;
        option.checked = true;
        period(k);
      }));
      option.addEventListener('blur', () => { spacePressed = false; });
    });

    // The writer list works as a desktop's list box, not as the browser's.
    // All its input goes through one small machine. `hand` is what holds the
    // list, one of three states:
    //   free      nothing: a new choice by keys, a typed first letter, a
    //             screen reader or a press left to the browser is a writer
    //             click, once the browser has made it (compare)
    //   holding   the left button, pressed on a row: the press chose that row
    //             and clicked it at once if the choice changed; while the
    //             button is held the choice follows the pointer, a row at a
    //             time past the list's edges, and clicks nothing; the
    //             release, wherever it is, clicks the chosen row unless the
    //             press clicked it (`clicked`), and frees the list
    //   touching  a finger on a row (`row`): lifted, it clicks that row; a
    //             touch that scrolls the list chooses nothing
    // The right and the middle button choose nothing and leave the focus
    // where it was. Once a writer is chosen one always is.
    let hand = { state: 'free' };
    const choose = (row) => {
      list.selectedIndex = row;
      seen = row;
      form.writerClicked(row);
      reveal();
    };
    // A browser says a choice changed only when it differs from the one it
    // last reported, and a choice made here from script is not one it
    // reported: a key back to that row would say nothing. So the choice is
    // compared with the form's instead, after every key and release.
    const compare = () => {
      if (hand.state === 'holding') return;
      if (list.selectedIndex < 0) list.selectedIndex = seen;
      else if (list.selectedIndex !== seen) choose(list.selectedIndex);
    };
    const compareLater = guarded(() => compare());
    const release = () => {
      const { clicked } = hand;
      hand = { state: 'free' };
      if (list.selectedIndex >= 0 && list.selectedIndex !== clicked) choose(list.selectedIndex);
    };
    const rowAt = (event) => {
      const row = event.target.closest ? event.target.closest('option') : null;
      return row && row.parentElement === list ? row.index : -1;
    };
    // Holding: the row under the pointer, held to the list's rows.
    const follow = (y) => {
      const rows = list.options;
      const first = rows[0].getBoundingClientRect();
      const top = list.getBoundingClientRect().top + list.clientTop;
      const bottom = top + list.clientHeight;
      const at = (where) => Math.floor((where - first.top) / first.height);
      const row = y < top ? at(top) - 1 : y >= bottom ? at(bottom - 1) + 1 : at(y);
      const to = Math.max(0, Math.min(rows.length - 1, row));
      if (to === list.selectedIndex) return;
      list.selectedIndex = to;
      showRow(list, to);
      markChosen();
    };
    // With nothing chosen yet, the first row stands as the current one, as
    // on the desktop, and the key goes on from there. A browser would start
    // Up from the last row and choose nothing with Space.
    const fromFirstRow = { ' ': 'click', ArrowUp: 'click', Home: 'click', PageUp: 'click',
                           ArrowDown: 'stand', PageDown: 'stand' };

    const listEvents = {
      input: compare,
      change: compare,
      keyup: compare,
      keydown(event) {
        setTimeout(compareLater, 0);
        // Shift+Tab goes to the periods' stop: the checked one, else the
        // first, where a browser would take the last. WebKitGTK names the
        // key Shift+Tab gives "Unidentified"; its code is still Tab.
        const tab = event.key === 'Tab' || event.code === 'Tab';
        if (tab && event.shiftKey && !options.some((o) => o.checked)) {
          event.preventDefault();
          options[0].focus();
          return;
        }
        // Space never takes the choice away (Ctrl+Space would).
        if (event.key === ' ') event.preventDefault();
        if (!plain(event) || list.selectedIndex >= 0) return;
        const start = fromFirstRow[event.key];
        if (start === 'click') {
          event.preventDefault();
          list.scrollTop = 0;
          choose(0);
        } else if (start === 'stand') {
          list.selectedIndex = 0;
          seen = 0;
        }
      },
      mousedown(event) {
        const row = rowAt(event);
        // Under the last whole row, and on the list's border, there is
        // nothing to choose, and the browser must not start choosing (Firefox
        // would go on choosing the row under the pointer after the release).
        // The scroll bar, right of the client area, stays the browser's.
        const rows = row >= 0 || (event.target === list && event.offsetX < list.clientWidth);
        if (!rows) return;
        event.preventDefault();
        if (event.button !== 0) return;
        list.focus();
        if (row < 0) return;
        // A double click's second press is no new click. Ctrl takes nothing
        // away.
        const pressed = row !== seen;
        if (pressed) choose(row);
        hand = { state: 'holding', clicked: pressed || event.detail > 1 ? row : -1 };
      },
      // Browsers differ in what else a tap on a list makes (mouse events or
      // none): those are left out.
      pointerdown(event) {
        if (event.pointerType !== 'touch' || hand.state === 'holding') return;
        event.preventDefault();
        const first = list.options[0].getBoundingClientRect();
        const row = Math.floor((event.clientY - first.top) / first.height);
        hand = row >= 0 && row < list.options.length ? { state: 'touching', row } : { state: 'free' };
      },
      pointercancel() {
        if (hand.state === 'touching') hand = { state: 'free' };
      },
      pointerup(event) {
        if (event.pointerType !== 'touch' || hand.state !== 'touching') return;
        const { row } = hand;
        hand = { state: 'free' };
        // Focused with a scroll, a list partly out of sight would move under
        // the finger, and the browser would choose the row now under it.
        list.focus({ preventScroll: true });
        choose(row);
      },
    };
    // The button held on the list is heard wherever the pointer goes.
    const windowEvents = {
      mousemove(event) {
        if (hand.state !== 'holding') return;
        // Released where the page never heard it.
        if ((event.buttons & 1) === 0) release();
        else follow(event.clientY);
      },
      // A press the page left to the browser (on the list's edge, say) may
      // have changed the choice too.
      mouseup(event) {
        if (hand.state !== 'holding') compare();
        else if (event.button === 0) release();
      },
    };
    for (const [type, handle] of Object.entries(listEvents)) list.addEventListener(type, guarded(handle));
    for (const [type, handle] of Object.entries(windowEvents)) window.addEventListener(type, guarded(handle), true);
    // The window losing the focus ends a hold.
    window.addEventListener('blur', guarded(() => { if (hand.state === 'holding') release(); }));
  }

  // Zoomed in, on an upright screen, on a screen too small for the designed
  // form's targets, or where a reader's own text spacing makes a period's
  // caption longer than its bar, the form flows into one column, its text as
  // large as the designed form's at 100 %, times the zoom (page.css). A
  // change of zoom changes the screen pixels per CSS pixel and is also a
  // resize.
  function chooseLayout() {
    // The zoom is the screen pixels per CSS pixel over the screen's own
    // (its 100 %). A page may open zoomed (a zoom the browser remembers, a
    // default zoom, a reload), so the screen's own is taken as the fewest
    // seen, and no fewer than 1, as no screen has fewer: back at 100 %, the
    // page is as a fresh open at 100 % makes it.
    let plain = Math.max(1, window.devicePixelRatio || 1);
    const upright = window.matchMedia('(orientation: portrait)');
    const touch = window.matchMedia('(any-pointer: coarse)');
    const list = document.getElementById('List1_0');
    const bars = [0, 1, 2, 3].map((k) => document.getElementById(`Option1_${k}_bar`));
    const captionsFit = () => bars.every((bar) =>
      bar.lastElementChild.getBoundingClientRect().right <= bar.getBoundingClientRect().right + 0.5);
    const update = () => {
      const ratio = window.devicePixelRatio || 1;
      plain = Math.max(1, Math.min(plain, ratio));
      const zoom = ratio / plain;
      page.style.setProperty('--zoom', String(zoom));
      // The designed form's bars show 16 designed pixels each: below 1.5 CSS
      // pixels to the designed one they are under 24 CSS pixels, too small
      // for a finger (a phone on its side) or for eyes that asked for more
      // (a page opened zoomed in, where the browser's pixels are more than
      // the screen's). A window of the designed size on a plain screen,
      // with a mouse, keeps the designed form, as the desktop shows it.
      const fit = Math.min(window.innerWidth / 461, window.innerHeight / 351);
      const cramped = fit < 1.5 && (touch.matches || ratio > 1.01);
      page.classList.remove('column', 'snug');
      // A browser that rounds each letter's width up (WebKitGTK) needs the
      // letters of the longest caption a little closer.
      page.classList.toggle('snug', !captionsFit());
      page.classList.toggle('column', upright.matches || zoom > 1.01 || cramped || !captionsFit());
      // WebKit lays a list's rows out without their padding: in the column,
      // where a row must be 24 px for a finger, its text is larger instead.
      list.style.fontSize = '';
      const row = list.options.length > 0 ? list.options[0].getBoundingClientRect().height : 0;
      if (page.classList.contains('column') && row > 0 && row < 24)
        list.style.fontSize = `${parseFloat(getComputedStyle(list).fontSize) * 25 / row}px`;
      // Measuring the captions laid the list out in the designed form for a
      // moment, and the browser may have scrolled it to fit that: its rows
      // and its chosen writer are put right for the layout chosen. A phone
      // or a tablet turned comes here too.
      if (!page.hidden) showWholeRows(list);
    };
    update();
    window.addEventListener('resize', update);
    // A style sheet or a font that comes later changes the captions' width.
    const watch = new ResizeObserver(update);
    bars.forEach((bar) => watch.observe(bar.lastElementChild));
    showScrollBars([list, document.getElementById('Text1_0')]);
  }

  // The list and the report show a vertical scroll bar at rest, as the
  // desktop's do. Where the browser's scroll bars take no room and hide until
  // the pointer comes (Firefox on Linux and on Windows 11, GTK's WebKit), a
  // pupil would see four names and nothing to say there are more: the page
  // draws a bar there, a track and a thumb as long as the part in sight,
  // which follows the box's scrolling. The browser's own bar, under it,
  // still takes the pointer.
  function showScrollBars(boxes) {
    const rails = boxes.map((box) => {
      const rail = document.createElement('div');
      rail.className = 'rail';
      rail.setAttribute('aria-hidden', 'true');
      rail.hidden = true;
      rail.append(document.createElement('div'));
      page.append(rail);
      return rail;
    });
    const draw = guarded(() => {
      drawing = false;
      const origin = page.getBoundingClientRect();
      boxes.forEach((box, k) => {
        const rail = rails[k];
        const style = getComputedStyle(box);
        const frame = parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth);
        const overlaid = box.offsetHeight > 0 && box.offsetWidth - box.clientWidth - frame < 1;
        box.classList.toggle('overlaid', overlaid);
        rail.hidden = !overlaid;
        if (!overlaid) return;
        const at = box.getBoundingClientRect();
        const width = rail.offsetWidth;
        const track = box.clientHeight;
        const thumb = Math.min(track, Math.max(width, track * box.clientHeight / box.scrollHeight));
        const range = box.scrollHeight - box.clientHeight;
        Object.assign(rail.style, {
          left: `${at.left - origin.left - page.clientLeft + box.clientLeft + box.clientWidth - width}px`,
          top: `${at.top - origin.top - page.clientTop + box.clientTop}px`,
          height: `${track}px`,
        });
        Object.assign(rail.firstChild.style, {
          top: `${range > 0 ? (track - thumb) * box.scrollTop / range : 0}px`,
          height: `${thumb}px`,
        });
      });
    });
    // Once a frame at most: after a scroll, a new size, and any input, which
    // may have written a new report.
    let drawing = false;
    const later = () => {
      if (drawing) return;
      drawing = true;
      requestAnimationFrame(draw);
    };
    const watch = new ResizeObserver(later);
    watch.observe(page);
    for (const box of boxes) {
      box.addEventListener('scroll', later);
      watch.observe(box);
    }
    for (const type of ['click', 'keyup', 'input', 'change', 'pointerup']) page.addEventListener(type, later);
  }

  // On paper the report is shown whole: as many rows as it has lines.
  function printWhole(report) {
    window.addEventListener('beforeprint', () => { report.rows = report.value.split('\n').length; });
    window.addEventListener('afterprint', () => { report.removeAttribute('rows'); });
  }

  // A desktop's list box shows whole rows only: the list is as tall as the
  // whole rows that fit in its designed box, so no sliver of a row shows
  // under the last one. Rows are as tall as the font makes them at the
  // page's scale, so this is measured, not written in the style.
  function showWholeRows(list) {
    list.style.minHeight = '';
    list.style.maxHeight = '';
    const box = list.getBoundingClientRect().height;
    const row = list.options[0].getBoundingClientRect().height;
    const frame = box - list.clientHeight;
    if (row <= 0 || box <= frame + row) return;
    const whole = `${Math.floor((box - frame) / row) * row + frame}px`;
    list.style.minHeight = whole;
    list.style.maxHeight = whole;
    // A new layout: the chosen writer stays in sight.
    if (list.selectedIndex >= 0) showRow(list, list.selectedIndex);
  }

  // Until the form has started, the controls are the browser's own: what the
  // user does to them meanwhile, a period checked or a writer chosen, is kept
  // and told to the form in order once it has, as the events it hears. The
  // returned function tells them.
  function keepEarlyInput() {
    const kept = [];
    const listening = new AbortController();
    const { signal } = listening;
    for (let k = 0; k < 4; ++k) {
      const option = document.getElementById(`Option1_${k}`);
      option.addEventListener('change', () => kept.push(() => option.click()), { signal });
    }
    const list = document.getElementById('List1_0');
    list.addEventListener('change', () => {
      const row = list.selectedIndex;
      kept.push(() => {
        list.selectedIndex = row;
        list.dispatchEvent(new Event('change'));
      });
    }, { signal });
    return () => {
      listening.abort();
      kept.forEach((tell) => tell());
    };
  }

  // The focus starts in the report, at its start, which the page's HTML
  // holds from the first frame. Firefox tells a screen reader of a focus
  // given while the page loads before it tells of the load, and Orca then
  // says the page's outline and never where the focus is: there the focus
  // comes a moment after the load, and after the core has started, whose
  // start would keep Firefox from answering Orca's questions about it.
  // Elsewhere it comes at once, or Orca would start reading the page from
  // its top. A focus the user has given meanwhile stays.
  const gecko = typeof CSS === 'object' && CSS.supports('-moz-appearance', 'none');
  const focusReport = guarded(() => {
    if (!document.activeElement || document.activeElement === document.body) {
      const report = document.getElementById('Text1_0');
      report.focus();
      report.setSelectionRange(0, 0);
    }
  });

  // Starts the core and hands it the controls; the page is ready (the
  // attribute data-ready="yes") once the core has started and the focus is
  // where it starts.
  function start(tellEarlyInput) {
    let form;
    try {
      form = Morvalen();  // eslint-disable-line no-undef -- the core, above
    } catch (error) {
      stop('Страницата не успя да зареди своята програмна част.', error);
      return;
    }
    form.ready.then((core) => {
      try {
        core.start();
        wire(core);
        tellEarlyInput();
        window.morvalen = core;
        performance.mark('morvalen-ready');
        const ready = guarded(() => {
          if (gecko) focusReport();
          document.documentElement.dataset.ready = 'yes';
        });
        if (!gecko) ready();
        else if (document.readyState === 'complete') setTimeout(ready, 250);
        else window.addEventListener('load', () => setTimeout(ready, 250), { once: true });
      } catch (error) {
        stop('Страницата не успя да започне.', error);
      }
    }, (error) => stop('Страницата не успя да зареди своята програмна част.', error));
  }

  // The form shows from the first frame as it starts: its texts are in the
  // page's HTML. The core starts after that frame, or a moment later where
  // no frame comes (a tab in the background, a frame out of sight).
  try {
    const tellEarlyInput = keepEarlyInput();
    chooseLayout();
    printWhole(document.getElementById('Text1_0'));
    showWholeRows(document.getElementById('List1_0'));
    if (!gecko) focusReport();
    let begun = false;
    const begin = () => {
      if (begun) return;
      begun = true;
      start(tellEarlyInput);
    };
    requestAnimationFrame(() => setTimeout(begin, 0));
    setTimeout(begin, 500);
  } catch (error) {
    stop('Страницата не успя да започне.', error);
  }
})();
