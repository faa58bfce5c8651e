import './index.css';
// Placeholder entry until the page shell lands.
const root = document.getElementById('root');
if (root) root.textContent = 'Quillory';
