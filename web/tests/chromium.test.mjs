// The desktop's click and key cases in Debian's Chromium.
import { clickTests } from './clicks.mjs';
import { launchChromium } from './harness.mjs';

clickTests(launchChromium, 'Chromium');
