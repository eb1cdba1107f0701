// The desktop's click and key cases in Debian's Firefox ESR, driven through
// WebDriver BiDi.
import { clickTests } from './clicks.mjs';
import { launchFirefox } from './harness.mjs';

clickTests(launchFirefox, 'Firefox');
