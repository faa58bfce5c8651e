// What the browser suites' own scripts leave on the page's window, for their type checks.
/* eslint-disable @typescript-eslint/no-explicit-any -- each suite shapes its own records */
interface Window {
  __requests: any[];
  __tipBoxes: any[];
  __clicks: any;
  __host: any;
  __sameLoad: any;
}
