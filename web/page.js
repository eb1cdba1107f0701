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
  // A browser that loads the page anew on Back (Chromium from file://) would
  // put back the checks and the choice it saved on leaving, under the task
  // text the form starts with: it saves nothing of controls so marked.
  for (const control of page.querySelectorAll('input, select, textarea')) control.autocomplete = 'off';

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

  function wire(form) {
    const options = [0, 1, 2, 3].map((k) => document.getElementById('Option1_' + k));
    const list = document.getElementById('List1_0');
    const report = document.getElementById('Text1_0');
    const plain = (event) => !event.ctrlKey && !event.altKey && !event.metaKey;
    // The list's choice as the form last left it: a choice the form makes
    // itself (a period click chooses the period's last writer) fires no event.
    let seen = -1;
    const period = (k) => {
      form.periodClicked(k);
      seen = list.selectedIndex;
    };

    // A mouse click anywhere on a bar, also on the checked one, and a
    // screen reader's click; the browser has checked the button already.
    // Writes from code fire no click.
    options.forEach((option, k) => {
      option.addEventListener('click', guarded(() => period(k)));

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
        // The arrows move the focus to the next button, without wrapping
        // around, and move the check with it only from the checked button.
        const step = { ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1 }[event.key];
        if (step === undefined) return;
        event.preventDefault();
        const next = options[k + step];
        if (!next) return;
        next.focus();
        if (option.checked) {
          next.checked = true;
          period(k + step);
        }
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

    // The list: a new choice by mouse, keys, a typed first letter or a
    // screen reader is a writer click, and so is a mouse click on the writer
    // chosen already (not the second click of a double click). Once a writer
    // is chosen one always is.
    let chosenAtPress = -1;
    const rowAt = (event) => {
      const row = event.target.closest ? event.target.closest('option') : null;
      return row && row.parentElement === list ? row.index : -1;
    };
    const choose = (row) => {
      list.selectedIndex = row;
      seen = row;
      form.writerClicked();
    };
    const chosenChanged = guarded(() => {
      if (list.selectedIndex < 0) list.selectedIndex = seen;
      else if (list.selectedIndex !== seen) choose(list.selectedIndex);
    });
    list.addEventListener('input', chosenChanged);
    list.addEventListener('change', chosenChanged);
    list.addEventListener('mousedown', guarded((event) => {
      chosenAtPress = event.button === 0 && event.detail === 1 ? seen : -1;
      // Ctrl+click would take the choice away: it chooses a row as a plain
      // click does.
      if (event.button === 0 && (event.ctrlKey || event.metaKey)) {
        event.preventDefault();
        list.focus();
        const row = rowAt(event);
        if (row >= 0 && row !== seen) choose(row);
      }
    }));
    list.addEventListener('click', guarded((event) => {
      const row = rowAt(event);
      const pressed = chosenAtPress;
      chosenAtPress = -1;
      if (event.button !== 0 || event.detail !== 1 || row < 0) return;
      if (row === pressed && row === list.selectedIndex) choose(row);
    }));
    list.addEventListener('keydown', guarded((event) => {
      // Shift+Tab goes to the periods' stop: the checked one, else the
      // first, where a browser would take the last.
      if (event.key === 'Tab' && event.shiftKey && !options.some((o) => o.checked)) {
        event.preventDefault();
        options[0].focus();
        return;
      }
      // Space never takes the choice away (Ctrl+Space would).
      if (event.key === ' ') event.preventDefault();
      if (!plain(event) || list.selectedIndex >= 0) return;
      // Nothing chosen yet: the first row stands as the current one, as on
      // the desktop, and the key goes on from there. A browser would start
      // Up from the last row and choose nothing with Space.
      switch (event.key) {
        case ' ':
        case 'ArrowUp':
        case 'Home':
        case 'PageUp':
          event.preventDefault();
          list.scrollTop = 0;
          choose(0);
          break;
        case 'ArrowDown':
        case 'PageDown':
          list.selectedIndex = 0;
          seen = 0;
          break;
        default:
          break;
      }
    }));
    window.addEventListener('resize', () => showWholeRows(list));
    return { list, report };
  }

  // Zoomed in, on an upright screen, or where a reader's own text spacing
  // makes a period's caption longer than its bar, the form flows into one
  // column, its text as large as at the zoom the page was opened at, times
  // the zoom (page.css). A change of zoom changes the screen pixels per CSS
  // pixel and is also a resize.
  function chooseLayout() {
    const opened = window.devicePixelRatio || 1;
    const upright = window.matchMedia('(orientation: portrait)');
    const bars = [0, 1, 2, 3].map((k) => document.getElementById(`Option1_${k}_bar`));
    const captionsFit = () => bars.every((bar) =>
      bar.lastElementChild.getBoundingClientRect().right <= bar.getBoundingClientRect().right + 0.5);
    const update = () => {
      const zoom = (window.devicePixelRatio || 1) / opened;
      page.style.setProperty('--zoom', String(zoom));
      page.classList.remove('column', 'snug');
      // A browser that rounds each letter's width up (WebKitGTK) needs the
      // letters of the longest caption a little closer.
      page.classList.toggle('snug', !captionsFit());
      page.classList.toggle('column', upright.matches || zoom > 1.01 || !captionsFit());
    };
    update();
    window.addEventListener('resize', update);
    // A style sheet or a font that comes later changes the captions' width.
    const watch = new ResizeObserver(update);
    bars.forEach((bar) => watch.observe(bar.lastElementChild));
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
    // A phone turned on its side: the chosen writer stays in sight.
    if (list.selectedIndex >= 0) list.options[list.selectedIndex].scrollIntoView({ block: 'nearest' });
  }

  function start() {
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
        chooseLayout();
        const controls = wire(core);
        printWhole(controls.report);
        page.hidden = false;
        showWholeRows(controls.list);
        // The focus starts in the report, at its start.
        controls.report.focus();
        controls.report.setSelectionRange(0, 0);
        controls.report.scrollTop = 0;
        window.morvalen = core;
        document.documentElement.dataset.ready = 'yes';
        performance.mark('morvalen-ready');
      } catch (error) {
        stop('Страницата не успя да започне.', error);
      }
    }, (error) => stop('Страницата не успя да зареди своята програмна част.', error));
  }

  start();
})();
